#!/usr/bin/env bash
# zorbel on a 2 MB stack: a 100,000-term operator chain compiles and runs, and nesting too deep
# for the grammar (brackets, nested calls), the compiler (an index chain) or the XML export ends
# with a clear error, never a crash.
source "$(dirname "$0")/harness.bash" "$@"

# repeat TEXT COUNT: TEXT COUNT times.
repeat() {
  local text=$1 count=$2 out=""
  while ((count > 0)); do
    ((count & 1)) && out+=$text
    text+=$text
    ((count >>= 1))
  done
  printf '%s' "$out"
}

# script NAME EXPRESSION: a program whose Main prints EXPRESSION; its file name.
script() {
  {
    printf 'program Deep;\nfunction Id(A: Integer): Integer;\nbegin\n  Result := A;\nend;\n'
    printf 'procedure Main;\nvar\n  a: array of Integer;\n  x: Integer;\nbegin\n'
    printf '  x := %s;\n  System.WriteLn(x);\nend;\nbegin\n  Main;\nend.\n' "$2"
  } >"$tmp/$1.pas"
  echo "$tmp/$1.pas"
}

# run_small FILE: zorbel run FILE on a 2 MB stack; its output in $tmp/out and $tmp/err.
run_small() {
  (ulimit -s 2048 && "$zorbel" run "$1" >"$tmp/out" 2>"$tmp/err")
}

chain=$(script chain "1$(repeat ' + 1' 99999)")
run_small "$chain"
status=$?
[[ $status -eq 0 ]] || fail "chain: exit status $status: $(head -c 300 "$tmp/err")"
[[ $(cat "$tmp/out") == 100000 ]] || fail "chain printed $(head -c 300 "$tmp/out")"
# Its XML export would nest an element per operation: refused.
(ulimit -s 2048 && "$zorbel" xml "$chain" >"$tmp/out" 2>"$tmp/err")
status=$?
[[ $status -eq 1 ]] || fail "chain xml: exit status $status"
[[ $(cat "$tmp/err") == 'XML export nesting deeper than 1000 levels' ]] ||
  fail "chain xml: $(head -c 300 "$tmp/err")"

# refused NAME EXPRESSION MESSAGE: the script fails with exit status 1 and one line ending in
# MESSAGE, at a place in it.
refused() {
  run_small "$(script "$1" "$2")"
  local status=$?
  [[ $status -eq 1 ]] || fail "$1: exit status $status, expected 1"
  [[ $(wc -l <"$tmp/err") -eq 1 ]] || fail "$1: $(head -c 300 "$tmp/err")"
  grep -Eq "^$tmp/$1\.pas:11:[0-9]+: $3\$" "$tmp/err" || fail "$1: $(head -c 300 "$tmp/err")"
}

refused brackets "$(repeat '(' 2000)1$(repeat ')' 2000)" 'nesting deeper than 500 levels'
refused calls "$(repeat 'Id(' 2000)1$(repeat ')' 2000)" 'nesting deeper than 500 levels'
refused indexes "a$(repeat '[0]' 2000)" \
  '<COMPILER-ERROR>: deep \[Line: 11, Col: [0-9]+\] - nesting deeper than 500 levels'
echo ok
