#!/usr/bin/env bash
# Running leaves no image behind; compile names the image after the source by default, and
# disasm lists what it holds.
source "$(dirname "$0")/harness.bash" "$@"
examples="$(cd "$(dirname "$0")/../../examples" && pwd)"

cp "$examples/demo.pas" "$tmp/demo.pas"
(cd "$tmp" && "$zorbel" run demo.pas >/dev/null) || fail "demo did not run"
[[ ! -e "$tmp/app.dcu" && ! -e "$tmp/demo.dcu" ]] || fail "run left an image behind"
(cd "$tmp" && "$zorbel" compile demo.pas) || fail "compile failed"
[[ -s "$tmp/demo.dcu" ]] || fail "compile did not write demo.dcu"
"$zorbel" disasm "$tmp/demo.dcu" | grep -q 'func Main' || fail "disasm does not list the program"
echo ok
