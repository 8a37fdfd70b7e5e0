#!/usr/bin/env bash
# zorbel run, compile and exec: every script of the run fixtures prints what its .out file holds
# (given its .in file as input and its .args before the file name) or fails with exit status 1
# and the lines of its .err file; an image made by zorbel compile prints the same under zorbel
# exec. The examples with an expected output are checked the same way.
source "$(dirname "$0")/harness.bash" "$@"
examples="$(cd "$(dirname "$0")/../../examples" && pwd)"

# check FOLDER SCRIPT EXPECTED-OUT EXPECTED-ERR INPUT ARGS...
check() {
  local folder=$1 script=$2 out=$3 err=$4 input=$5
  shift 5
  (cd "$folder" && "$zorbel" run "$@" "$script" <"$input" >"$tmp/out" 2>"$tmp/err"); local status=$?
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
    "$zorbel" exec "$tmp/image.dcu" <"$input" >"$tmp/exec-out" 2>"$tmp/exec-err"
    diff -u "$out" "$tmp/exec-out" || fail "$script: zorbel exec printed another output"
  fi
}

for script in "$fixtures"/run/*.pas; do
  name=${script%.pas}
  args=()
  [[ -f $name.args ]] && read -ra args <"$name.args"
  input=/dev/null
  [[ -f $name.in ]] && input=$name.in
  check "$fixtures/run" "$(basename "$script")" "$name.out" "$name.err" "$input" "${args[@]}"
done

for expected in "$fixtures"/examples/*.out; do
  name=$(basename "${expected%.out}")
  check "$examples" "$name.pas" "$expected" /nonexistent /dev/null
done

# Running leaves no image behind; compile names the image after the source by default.
cp "$examples/demo.pas" "$tmp/demo.pas"
(cd "$tmp" && "$zorbel" run demo.pas >/dev/null) || fail "demo did not run"
[[ ! -e "$tmp/app.dcu" && ! -e "$tmp/demo.dcu" ]] || fail "run left an image behind"
(cd "$tmp" && "$zorbel" compile demo.pas) || fail "compile failed"
[[ -s "$tmp/demo.dcu" ]] || fail "compile did not write demo.dcu"
"$zorbel" disasm "$tmp/demo.dcu" | grep -q 'func Main' || fail "disasm does not list the program"
echo ok
