#!/usr/bin/env bash
# Runs each script of bench/scripts with zorbel (Release build) and with the peers side by side
# (hyperfine). Usage: bench/compare.sh [ZORBEL]   (default: build-bench/zorbel, made by make bench)
set -euo pipefail
cd "$(dirname "$0")/scripts"
zorbel=$(realpath "${1:-../../build-bench/zorbel}")
for script in *.pas; do
  name=${script%.pas}
  commands=("$zorbel run $script")
  [[ -f $name.lua ]] && command -v lua5.4 >/dev/null && commands+=("lua5.4 $name.lua")
  [[ -f $name.lua ]] && command -v luajit >/dev/null && commands+=("luajit $name.lua")
  [[ -f $name.py ]] && command -v python3 >/dev/null && commands+=("python3 $name.py")
  hyperfine --warmup 1 --runs 5 --style basic "${commands[@]}"
done
