#!/usr/bin/env bash
# zorbel check --syntax: silent success, the first syntax error as one line, usage errors.
source "$(dirname "$0")/harness.bash" "$@"

for file in "$fixtures"/grammar/valid/*.pas; do
  out=$("$zorbel" check --syntax "$file" 2>&1) || fail "$file: exit status $?: $out"
  [[ -z $out ]] || fail "$file printed: $out"
done

"$zorbel" check --syntax "$fixtures/grammar/broken/missing_operand.pas" >"$tmp/out" 2>"$tmp/err"; status=$?
[[ $status -eq 1 ]] || fail "syntax error exit status $status"
[[ ! -s "$tmp/out" ]] || fail "syntax error printed on standard output"
[[ $(cat "$tmp/err") == "[3, 8] syntax error - 'Identifier' expected found ';'" ]] ||
  fail "syntax error message: $(cat "$tmp/err")"

printf 'program P;\nbegin\n' > "$tmp/short.pas"
err=$("$zorbel" check --syntax "$tmp/short.pas" 2>&1); status=$?
[[ $status -eq 1 && $err == "[3, 1] syntax error - 'End' expected found 'end of file'" ]] ||
  fail "end of file: $status $err"

printf 'program P; begin {$R+} end.' > "$tmp/directive.pas"
err=$("$zorbel" check --syntax "$tmp/directive.pas" 2>&1); status=$?
[[ $status -eq 1 && $err == "[1, 18] syntax not supported - Currently not supported {\$R+}" ]] ||
  fail "unsupported directive: $status $err"

# Symbols given with -D select the source that is checked.
printf 'program P; begin {$IFDEF OLD} x := ; {$ENDIF} end.' > "$tmp/defines.pas"
"$zorbel" check --syntax "$tmp/defines.pas" >/dev/null 2>&1 || fail "-D: undefined symbol"
"$zorbel" check --syntax -D OLD "$tmp/defines.pas" >/dev/null 2>&1 && fail "-D OLD not applied"

"$zorbel" check --syntax "$tmp/missing.pas" >/dev/null 2>"$tmp/err"; status=$?
[[ $status -eq 1 && $(wc -l <"$tmp/err") -eq 1 ]] || fail "missing file: $status $(cat "$tmp/err")"

# Checking more than the syntax needs the entity builder: --syntax is required for now.
"$zorbel" check "$fixtures/lexer/sample.pas" >/dev/null 2>&1; status=$?
[[ $status -eq 2 ]] || fail "without --syntax exit status $status"
echo ok
