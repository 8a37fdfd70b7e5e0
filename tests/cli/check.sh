#!/usr/bin/env bash
# zorbel check: silent success, the first error as one line; --syntax checks the grammar only.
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

# Without --syntax the file and the units it uses are built: the examples pass.
examples="$(dirname "$0")/../../examples"
for file in "$examples"/*.pas; do
  out=$("$zorbel" check "$file" 2>&1) || fail "$file: exit status $?: $out"
  [[ -z $out ]] || fail "$file printed: $out"
done

# A building error as FILE:LINE:COL: and the engine's message, on one line.
printf 'program P;\nprocedure Go;\nvar x: Integer;\nbegin\n  x := y;\nend;\nbegin end.\n' > "$tmp/unknown.pas"
"$zorbel" check "$tmp/unknown.pas" >"$tmp/out" 2>"$tmp/err"; status=$?
[[ $status -eq 1 && ! -s "$tmp/out" ]] || fail "building error: status $status"
[[ $(cat "$tmp/err") == "$tmp/unknown.pas:5:8: <PARSER-ERROR>: y [Line: 5, Col: 8] - variable, method reference or type \"y\" not found by \"[ASGN]<@x, nil>\"" ]] ||
  fail "building error message: $(cat "$tmp/err")"

# Used units: next to the file, then on the -I folders; an error inside one names its file.
mkdir -p "$tmp/lib" "$tmp/app"
printf 'unit Helpers;\ninterface\nfunction Twice(A: Integer): Integer;\nimplementation\nfunction Twice(A: Integer): Integer;\nbegin\n  Result := A * 2;\nend;\nend.\n' > "$tmp/lib/Helpers.pas"
printf 'program App;\nuses Helpers;\nbegin\nend.\n' > "$tmp/app/app.pas"
"$zorbel" check "$tmp/app/app.pas" 2>"$tmp/err" && fail "a unit on no search path was found"
[[ $(cat "$tmp/err") == "$tmp/app/app.pas:2:13: file \"Helpers.pas\" not found" ]] || fail "missing unit: $(cat "$tmp/err")"
"$zorbel" check -I "$tmp/lib" "$tmp/app/app.pas" || fail "-I folder not searched"
cp "$tmp/lib/Helpers.pas" "$tmp/app/helpers.pas"
"$zorbel" check "$tmp/app/app.pas" || fail "unit next to the file (other letter case) not found"
printf 'unit Helpers;\ninterface\nfunction Twice(: Integer;\nimplementation\nend.\n' > "$tmp/app/helpers.pas"
"$zorbel" check "$tmp/app/app.pas" 2>"$tmp/err" && fail "broken unit passed"
[[ $(cat "$tmp/err") == "$tmp/app/helpers.pas:3:16: "* && $(wc -l <"$tmp/err") -eq 1 ]] ||
  fail "error in a used unit: $(cat "$tmp/err")"

# -D applies to the facade's load too.
printf 'program P;\n{$IFDEF OLD} procedure Go; begin x := 1; end; {$ENDIF}\nbegin end.\n' > "$tmp/old.pas"
"$zorbel" check "$tmp/old.pas" || fail "-D: undefined symbol"
"$zorbel" check -D OLD "$tmp/old.pas" 2>/dev/null && fail "-D OLD not applied to the load"
echo ok
