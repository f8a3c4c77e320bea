#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) and runs each for a
# bounded time on a copy of its seed corpus. A finding fails the run.
# Usage: fuzz/run.sh [seconds-per-target]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
tools/setup.sh test
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  cmake --preset fuzz >/dev/null
fi
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$work/$name"
  cp -r "fuzz/corpus/$name/." "$work/$name/" 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" 2>"$work/$name.log" || {
      tail -50 "$work/$name.log"
      mkdir -p build/fuzz/findings
      cp "$work/$name"-* build/fuzz/findings/ 2>/dev/null || true
      echo "fuzz target $name found a failure; its input is kept in build/fuzz/findings/"
      echo "(run it again with: $target build/fuzz/findings/<file>)"
      exit 1; }
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$work/$name.log" || true
done
echo "fuzzing done: no findings"
