#!/usr/bin/env bash
# zorbel tokens: every token with its position, kinds and text; --no-junk and -D; lexer messages
# on standard error without changing the exit status; a missing file.
source "$(dirname "$0")/harness.bash" "$@"

out=$("$zorbel" tokens "$fixtures/lexer/sample.pas") || fail "tokens exit status $?"
diff <(echo "$out") "$fixtures/lexer/sample.tokens" || fail "all tokens differ"

out=$("$zorbel" tokens --no-junk -D FOO "$fixtures/lexer/sample.pas") || fail "--no-junk exit status $?"
diff <(echo "$out") "$fixtures/lexer/sample-nojunk-foo.tokens" || fail "--no-junk tokens differ"

# Text is a JSON string literal; invalid UTF-8 becomes U+FFFD.
printf 'a |\n"\t"\xff' > "$tmp/odd.pas"
out=$("$zorbel" tokens --no-junk "$tmp/odd.pas" 2>"$tmp/err") || fail "bad characters exit status $?"
expected=$(printf '1:1\tIdentifier\t-\t"a"\n1:3\tUnknown\t-\t"|"\n2:1\tSymbol\t-\t"\\""\n2:3\tSymbol\t-\t"\\""\n2:4\tUnknown\t-\t"\xef\xbf\xbd"')
[[ $out == "$expected" ]] || fail "odd tokens: $out"
[[ $(cat "$tmp/err") == "1:3: Unknown Character"$'\n'"2:4: Unknown Character" ]] ||
  fail "messages: $(cat "$tmp/err")"

"$zorbel" tokens "$tmp/missing.pas" >/dev/null 2>"$tmp/err"; status=$?
[[ $status -eq 1 ]] || fail "missing file exit status $status"
[[ $(wc -l <"$tmp/err") -eq 1 ]] && grep -q 'missing.pas' "$tmp/err" || fail "missing file: $(cat "$tmp/err")"

"$zorbel" tokens >/dev/null 2>&1; status=$?
[[ $status -eq 2 ]] || fail "no file exit status $status"
echo ok
