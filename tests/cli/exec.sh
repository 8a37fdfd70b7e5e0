#!/usr/bin/env bash
# zorbel exec: a hand-made image runs; one that cannot run in another process than the one that
# compiled it, or cannot be read, is refused with one line that starts with the image's name.
# (Compiled scripts run through exec in run.sh.)
source "$(dirname "$0")/harness.bash" "$@"

# u32 N: a little-endian 32-bit number below 65536, as printf escapes.
u32() { printf '\\x%02x\\x%02x\\x00\\x00' $(($1 & 255)) $(($1 >> 8)); }

# image FILE CODE: an image of one unit, Main, without symbols or finalization, whose main block
# holds CODE (bytes as \xHH escapes).
image() {
  local size
  size=$(printf '%b' "$2" | wc -c)
  {
    printf '\xBE\xBA\xAD\xDE\x01\x00\x01\x00\x01\x00\x00\x00'  # magic, version, one unit
    printf '\x09' && head -c 16 /dev/zero                     # unit: kind and GUID,
    printf 'Main' && head -c 256 /dev/zero                    # name (256 bytes) and index
    printf '\xBE\xBA\xAD\xDE\x01\x00\x01\x00\x00\x00\x00\x00'  # magic, version, no symbols
    printf '%b' "$(u32 "$size")$2$(u32 0)"                    # main block, no finalization
  } >"$1"
}

# refused IMAGE EXPECTED-LINE: exec fails with exit status 1 and that one line.
refused() {
  "$zorbel" exec "$1" >"$tmp/out" 2>"$tmp/err"; local status=$?
  [[ $status -eq 1 ]] || fail "$1: exit status $status, expected 1"
  [[ ! -s "$tmp/out" ]] || fail "$1: printed $(cat "$tmp/out")"
  diff -u <(printf '%s\n' "$2") "$tmp/err" || fail "$1: standard error differs"
}

cd "$tmp" || fail "no scratch folder"

image halt.dcu '\x02'
[[ $(wc -c <halt.dcu) -eq 310 ]] || fail "the image of a halt is not 310 bytes"
"$zorbel" exec halt.dcu >"$tmp/out" 2>&1 || fail "halt.dcu: $(cat "$tmp/out")"

pointer='\x47\x5d\x34\x12\x00\x7f\x00\x00\x00\x00'  # ZS_BC_PUSH Pointer 0x7F001234
image pointer.dcu "$pointer\x48\x02"
refused pointer.dcu "pointer.dcu: the image holds an address of the process that compiled it \
(Pointer value in Main initialization at position 0) and cannot run in another process"

# A jump to position 15, into the text pushed at 9, whose bytes are the push of a pointer and a
# halt: read in a row the block holds no pointer, run it pushes one.
jump='\x05\x0f\x00\x00\x00\x00\x00\x00\x00'
text='\x47\x5b\x0b\x00\x00\x00'"$pointer"'\x02'
image hidden.dcu "$jump$text\x48\x02"
refused hidden.dcu "hidden.dcu: invalid jump target 15 at position 0 in Main initialization - \
inside the instruction at position 9"

head -c 200 halt.dcu >truncated.dcu
refused truncated.dcu "truncated.dcu: bytecode truncated - 297 bytes expected at position 12, \
188 available"
refused missing.dcu 'missing.dcu: Cannot open file "missing.dcu". No such file or directory'
echo ok
