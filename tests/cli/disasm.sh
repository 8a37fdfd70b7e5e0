#!/usr/bin/env bash
# zorbel disasm: the listing of an image, and the errors for broken or missing files.
source "$(dirname "$0")/harness.bash" "$@"

out=$("$zorbel" disasm "$fixtures/bytecode/program.dcu") || fail "listing exit status $?"
for expected in \
    'program  magic DEADBABE  version 00010001  units 1' \
    'unit 0 Main' \
    '    [0] func Sum: Result' \
    '        [1] local i: Int64 (Int64)' \
    '          0035  ZS_BC_JUMP_ON_ZERO        -> 0075' \
    '          0060  ZS_BC_INC                 kind 0, slot 1' \
    '        clBlue = 1' \
    '    [3] var Limit: Int32 (Int32)  = Int32 10' \
    "    0015  ZS_BC_PUSH                String 'done'" \
    '    0000  ZS_BC_GET_METHOD          routine 0, unit 0, type -1, method 0  (Sum)'; do
  grep -qF -- "$expected" <<<"$out" || fail "listing lacks '$expected'"
done

head -c 200 "$fixtures/bytecode/program.dcu" >"$tmp/truncated.dcu"
"$zorbel" disasm "$tmp/truncated.dcu" >"$tmp/out" 2>"$tmp/err"; status=$?
[[ $status -eq 1 ]] || fail "truncated image exit status $status"
[[ $(wc -l <"$tmp/err") -eq 1 ]] || fail "truncated image: not one line of error"
grep -q '^bytecode truncated - ' "$tmp/err" || fail "truncated image: $(cat "$tmp/err")"

printf 'not an image at all' >"$tmp/junk.dcu"
"$zorbel" disasm "$tmp/junk.dcu" >/dev/null 2>"$tmp/err"; status=$?
[[ $status -eq 1 ]] || fail "junk exit status $status"
grep -q '^bytecode not compatible with application$' "$tmp/err" || fail "junk: $(cat "$tmp/err")"

"$zorbel" disasm "$tmp/missing.dcu" >/dev/null 2>"$tmp/err"; status=$?
[[ $status -eq 1 ]] || fail "missing file exit status $status"
grep -q 'missing.dcu' "$tmp/err" || fail "missing file: $(cat "$tmp/err")"

"$zorbel" disasm >/dev/null 2>&1; status=$?
[[ $status -eq 2 ]] || fail "no image exit status $status"
echo ok
