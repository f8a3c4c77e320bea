#!/usr/bin/env bash
# Builds in Release (BENCH_JOBS jobs, 4 unless given) and prints the benchmark
# table; keeps it in bench/RESULTS.md. The frame figures run on one core
# (BENCH_CORE, the last one unless given); after the table, the simulator's
# run of a million vortenix-auto frames is timed beside the plainest loop's,
# alternating, on the same core.
# Usage: bench/run.sh [vortenix-bench flags]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh test
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release -j "${BENCH_JOBS:-4}" \
  --target vortenix-bench vortenix-naive vortenix-sim vortenix-auto vortenix \
  vortenix-presentation-bench vortenix-plain-presenter
core="${BENCH_CORE:-$(($(nproc) - 1))}"
run=(build/release/bench/vortenix-bench --frame-core "$core" "$@" --benchmark_min_time=0.2
     --benchmark_color=false)
# The window presenter is measured on a virtual X display when no real one
# is there, sized so that the window opens at 1280 x 960.
xvfb=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb=(xvfb-run -a -s "-screen 0 1344x1024x24")
fi
run=("${xvfb[@]}" "${run[@]}")
# The web build's figures come from tests/web/measure.mjs, not from here:
# their section is kept as it is and put back at the end.
web_section=$(sed -n '/^## The web build/,$p' bench/RESULTS.md 2>/dev/null || true)
"${run[@]}" | tee bench/RESULTS.md.new \
  | sed -n '/^# Benchmark results/,$p'
sed -n '/^# Benchmark results/,$p' bench/RESULTS.md.new > bench/RESULTS.md
rm -f bench/RESULTS.md.new

# The simulator beside the plainest loop, five times each, alternating.
frames=1000000
seconds() {
  local start end
  start=$(date +%s%N)
  taskset -c "$core" "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns="$((end - start))" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
build/release/bench/vortenix-naive vortenix-auto --frames 20000 --check >/dev/null
sim=()
naive=()
for _ in 1 2 3 4 5; do
  sim+=("$(seconds build/release/vortenix-sim vortenix-auto --frames "$frames")")
  naive+=("$(seconds build/release/bench/vortenix-naive vortenix-auto --frames "$frames")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
sim_median=$(median "${sim[@]}")
naive_median=$(median "${naive[@]}")
{
  echo
  echo "## A million vortenix-auto frames, simulator beside the plainest loop"
  echo
  echo "On core $core, five runs each, alternating; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "at the end. The plainest loop draws the same picture (checked with \`--check\`)."
  echo
  echo "| command | runs (s) | median (s) |"
  echo "|---|---|---:|"
  echo "| \`vortenix-sim vortenix-auto --frames $frames\` | ${sim[*]} | $sim_median |"
  echo "| \`vortenix-naive vortenix-auto --frames $frames\` | ${naive[*]} | $naive_median |"
  echo
  echo "Simulator speed / plainest loop speed: $(awk -v a="$naive_median" -v b="$sim_median" 'BEGIN { printf "%.2f", a / b }')"
} | tee -a bench/RESULTS.md

# Presentation as a person feels it: the window and the terminal at the
# default speed, on all cores and on two.
"${xvfb[@]}" build/release/bench/vortenix-presentation-bench | tee -a bench/RESULTS.md

# What watching costs, as a person pays it: the CPU of every process that
# takes part. The window's rows and its ratios to the plain presenter come
# from bench/window_cost.sh (columns as in the header below); the
# terminal's and the web page's tables from bench/terminal_cost.sh and
# bench/web_cost.mjs, when they are there, each printing its own table of
# the same kind.
window_output=$(bench/window_cost.sh build/release)
window_rows=$(echo "$window_output" | grep '^|' || true)
{
  echo
  echo "## What watching costs"
  echo
  echo "At the default 60 frames a second, 1352 x 1014 window under Xvfb; CPU (utime + stime from"
  echo "/proc) in cores, the median of the runs (lowest-highest). Load average"
  echo "$(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo
  echo "| host | cores | state | the program | the display side | together | runs, peak memory |"
  echo "|---|---|---|---|---|---|---|"
  echo "$window_rows"
  echo
  # The window beside the plain presenter, animating, from pairs of runs
  # taken in turn.
  echo "$window_output" | grep '^Window / ' | sed 's/$/\n/' || true
  if [ -x bench/terminal_cost.sh ]; then
    echo "### The terminal"
    echo
    bench/terminal_cost.sh build/release || true
    echo
  fi
  if [ -f bench/web_cost.mjs ] && command -v node >/dev/null && [ -d build/web/site ]; then
    echo "### The web page"
    echo
    node bench/web_cost.mjs --site build/web/site --sim build/release/vortenix-sim --only cpu || true
    echo
  fi
} | tee -a bench/RESULTS.md

if [ -n "$web_section" ]; then
  printf '\n%s\n' "$web_section" >> bench/RESULTS.md
fi
