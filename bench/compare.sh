#!/usr/bin/env bash
# Runs each benchmark script with zorbel (Release build) and with the peers side by side
# (hyperfine): the programs of bench/scripts and the sample program of examples/, each with its
# Lua and Python twin in bench/scripts.
# Usage: bench/compare.sh [ZORBEL]   (default: build-bench/zorbel, made by make bench)
set -euo pipefail
cd "$(dirname "$0")/scripts"
zorbel=$(realpath "${1:-../../build-bench/zorbel}")
for twin in *.lua; do
  name=${twin%.lua}
  script=$name.pas
  [[ -f $script ]] || script=../../examples/$name.pas
  commands=("$zorbel run $script")
  command -v lua5.4 >/dev/null && commands+=("lua5.4 $name.lua")
  command -v luajit >/dev/null && commands+=("luajit $name.lua")
  [[ -f $name.py ]] && command -v python3 >/dev/null && commands+=("python3 $name.py")
  hyperfine --warmup 1 --runs 5 --style basic "${commands[@]}"
done
