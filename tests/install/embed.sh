#!/usr/bin/env bash
# The installed package: `cmake --install` of the build, then the embedding example configured,
# built and run out of tree through find_package(ZorbelScript), printing what its .out file holds.
# The example includes the public header and no other of the engine's, as a host does.
# Arguments: the build folder, the example's folder.
set -u
build=$1
example=$2
fail() { echo "FAIL: $*"; exit 1; }
others=$(grep -h '^#include "' "$example"/*.cpp | grep -v '^#include "script/Zorbel.Script.h"')
[[ -z $others ]] || fail "the example includes more than the public header: $others"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 || fail "install: $(cat "$tmp/log")"
[[ -f $tmp/prefix/include/zorbel/script/Zorbel.Script.h ]] || fail "the engine header is missing"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$example" -B "$tmp/build" -G Ninja -DCMAKE_PREFIX_PATH="$tmp/prefix" "${launcher[@]}" \
  >"$tmp/log" 2>&1 || fail "configure: $(cat "$tmp/log")"
cmake --build "$tmp/build" >"$tmp/log" 2>&1 || fail "build: $(cat "$tmp/log")"
(cd "$tmp" && "$tmp/build/embed" "$example/counter.pas" >"$tmp/out" 2>"$tmp/err") ||
  fail "run: $(cat "$tmp/err")"
diff -u "$example/counter.out" "$tmp/out" || fail "the example printed another output"
[[ ! -e $tmp/app.dcu ]] || fail "the run left an image file"
echo ok
