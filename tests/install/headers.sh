#!/usr/bin/env bash
# The installed headers are the public face only: none of the machinery behind the engine (the
# lexer, grammar, entities, builder, parser, compiler, executor, the script libraries, the XML
# layer, the pipeline's steps), and every project header an installed one includes is installed
# with it, so that a host compiles against them alone.
# Arguments: the build folder.
set -u
build=$1
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/log" 2>&1 || fail "install: $(cat "$tmp/log")"
include=$tmp/prefix/include/zorbel
[[ -f $include/script/Zorbel.Script.h ]] || fail "the engine header is missing"
cd "$include" || fail "no installed headers"
mapfile -t headers < <(find . -type f | sed 's|^\./||' | sort)

machinery='^(script/(lexer|grammar|entities|builder|parser|compiler|executor|lib)/|xml/|script/ScriptPipeline\.h$)'
internal=$(printf '%s\n' "${headers[@]}" | grep -E "$machinery")
[[ -z $internal ]] || fail "internal headers installed:"$'\n'"$internal"

missing=$(sed -n 's/^#include "\([^"]*\)".*/\1/p' "${headers[@]}" | sort -u |
  while read -r included; do [[ -f $included ]] || echo "$included"; done)
[[ -z $missing ]] || fail "included but not installed:"$'\n'"$missing"
echo "ok: ${#headers[@]} headers"
