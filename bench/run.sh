#!/usr/bin/env bash
# Builds in Release and prints the benchmark table; keeps it in bench/RESULTS.md.
# Usage: bench/run.sh [vortenix-bench flags]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh test
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release --target vortenix-bench vortenix-auto vortenix
run=(build/release/bench/vortenix-bench "$@" --benchmark_min_time=0.2)
# The window presenter is measured on a virtual X display when no real one is there.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1600x1200x24" "${run[@]}")
fi
"${run[@]}" | tee bench/RESULTS.md.new \
  | sed -n '/^# Benchmark results/,$p'
sed -n '/^# Benchmark results/,$p' bench/RESULTS.md.new > bench/RESULTS.md
rm -f bench/RESULTS.md.new
