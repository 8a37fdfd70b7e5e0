#!/usr/bin/env bash
# zorbel run, compile and exec: a run fixture prints what its .out file holds (given its .in file
# as input and its .args before the file name) or fails with exit status 1 and the lines of its
# .err file; an image made by zorbel compile prints the same under zorbel exec. Both runs check
# that the value stack is balanced (--check-stack), unless a NAME.nostackcheck file says the
# fixture still leaks slots through a known fault. The examples with an expected output are
# checked the same way.
#
#   run.sh ZORBEL FIXTURES run/NAME        one run fixture (one ctest entry each)
#   run.sh ZORBEL FIXTURES examples/NAME   one example
#   run.sh ZORBEL FIXTURES                 every case, each failure reported, by hand
source "$(dirname "$0")/harness.bash" "$@"
examples="$(cd "$(dirname "$0")/../../examples" && pwd)"

# check FOLDER SCRIPT EXPECTED-OUT EXPECTED-ERR INPUT STACK-CHECK ARGS...
check() {
  local folder=$1 script=$2 out=$3 err=$4 input=$5 stackcheck=$6
  shift 6
  (cd "$folder" && "$zorbel" run $stackcheck "$@" "$script" <"$input" >"$tmp/out" 2>"$tmp/err")
  local status=$?
  if [[ -f $err ]]; then
    [[ $status -eq 1 ]] || fail "$script: exit status $status, expected 1"
    diff -u "$err" "$tmp/err" || fail "$script: standard error differs"
  else
    [[ $status -eq 0 ]] || fail "$script: exit status $status: $(cat "$tmp/err")"
    [[ ! -s "$tmp/err" ]] || fail "$script: printed on standard error: $(cat "$tmp/err")"
  fi
  [[ -f $out ]] || out=/dev/null
  diff -u "$out" "$tmp/out" || fail "$script: standard output differs"
  # A script that compiles runs the same from its image (its trace aside, which needs the source).
  if [[ ! -f $err ]] || { ! grep -q 'COMPILER-ERROR' "$err" && [[ $* != *--trace* ]]; }; then
    local load=("$@")
    (cd "$folder" && "$zorbel" compile "${load[@]}" -o "$tmp/image.dcu" "$script") ||
      fail "$script: compile failed"
    "$zorbel" exec $stackcheck "$tmp/image.dcu" <"$input" >"$tmp/exec-out" 2>"$tmp/exec-err"
    status=$?
    diff -u "$out" "$tmp/exec-out" || fail "$script: zorbel exec printed another output"
    if [[ ! -f $err ]]; then
      [[ $status -eq 0 && ! -s "$tmp/exec-err" ]] ||
        fail "$script: zorbel exec exit status $status: $(cat "$tmp/exec-err")"
    fi
  fi
}

# check_case run/NAME | examples/NAME
check_case() {
  local name=${1#*/}
  case $1 in
    run/*)
      local base=$fixtures/run/$name args=() input=/dev/null stackcheck=--check-stack
      [[ -f $base.pas ]] || fail "no run fixture $name"
      [[ -f $base.args ]] && read -ra args <"$base.args"
      [[ -f $base.in ]] && input=$base.in
      [[ -f $base.nostackcheck ]] && stackcheck=
      check "$fixtures/run" "$name.pas" "$base.out" "$base.err" "$input" "$stackcheck" "${args[@]}"
      ;;
    examples/*)
      [[ -f $fixtures/examples/$name.out ]] || fail "no expected output for example $name"
      check "$examples" "$name.pas" "$fixtures/examples/$name.out" /nonexistent /dev/null \
        --check-stack
      ;;
    *) fail "unknown case $1 (run/NAME or examples/NAME)" ;;
  esac
}

if [[ $# -ge 3 ]]; then
  check_case "$3"
  echo ok
  exit 0
fi

# By hand: every case in a subshell of its own, so that one failure does not hide the others.
failed=0
for script in "$fixtures"/run/*.pas "$fixtures"/examples/*.out; do
  name=$(basename "${script%.*}")
  group=$(basename "$(dirname "$script")")
  (check_case "$group/$name") || failed=$((failed + 1))
done
[[ $failed -eq 0 ]] || fail "$failed case(s) failed"
echo ok
