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
build/release/bench/vortenix-bench "$@" --benchmark_min_time=0.2 | tee bench/RESULTS.md.new \
  | sed -n '/^# Benchmark results/,$p'
sed -n '/^# Benchmark results/,$p' bench/RESULTS.md.new > bench/RESULTS.md
rm -f bench/RESULTS.md.new
