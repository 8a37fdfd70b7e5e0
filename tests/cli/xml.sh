#!/usr/bin/env bash
# zorbel xml: the export of a program and the unit it uses, on standard output or into a file.
source "$(dirname "$0")/harness.bash" "$@"

program="$fixtures/parser/CountTo.pas"
"$zorbel" xml "$program" >"$tmp/out.xml" 2>"$tmp/err" || fail "export failed: $(cat "$tmp/err")"
head -1 "$tmp/out.xml" | grep -q '^<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' ||
  fail "no XML declaration: $(head -1 "$tmp/out.xml")"
grep -q '<program id="[^"]*" name="CountTo">' "$tmp/out.xml" || fail "the program is missing"
grep -q '<unit id="[^"]*" name="Counter">' "$tmp/out.xml" || fail "the used unit is missing"
if command -v xmllint >/dev/null; then
  xmllint --noout "$tmp/out.xml" || fail "xmllint refuses the export"
fi

"$zorbel" xml -o "$tmp/file.xml" "$program" >"$tmp/stdout" || fail "-o failed"
[[ ! -s "$tmp/stdout" ]] || fail "-o also printed the XML"
mask() { sed -E 's/timestamp="[^"]*"//; s/\{[0-9A-F-]{36}\}/{GUID}/g' "$1"; }
[[ "$(mask "$tmp/file.xml")" == "$(mask "$tmp/out.xml")" ]] || fail "-o wrote another text"

printf 'program P;\nbegin\n  x := ;\nend.\n' > "$tmp/broken.pas"
"$zorbel" xml "$tmp/broken.pas" >"$tmp/out" 2>"$tmp/err"; status=$?
[[ $status -eq 1 && ! -s "$tmp/out" && $(wc -l <"$tmp/err") -eq 1 ]] ||
  fail "broken program: status $status, $(cat "$tmp/err")"
echo ok
