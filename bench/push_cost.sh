#!/usr/bin/env bash
# The X server's cost of the window's pushes, as a model: Xvfb's CPU (utime
# + stime from /proc/PID/stat, in cores) while bench/push_cost.cpp pushes,
# 60 times a second, COUNT rectangles of WIDTH x HEIGHT pixels of a 1352 x
# 1014 window's surface. Each case runs on a server of its own; the cases
# are taken in turn, COST_RUNS times over, and each figure is the median
# (lowest-highest). A least-squares fit of the medians to
#   frames/s x (a frame + COUNT x (a request + ROWS x a row + AREA x a pixel))
# then says what each costs, in microseconds. On the benchmark machine
# (cores 0,1, December 2026): a frame about 135-165 us, a rectangle about
# 0.45 us, a pixel about 1.1 ns in small rectangles (0.4 ns in one of the
# whole window), a row next to nothing: 32 rectangles of 20k pixels in all
# cost what one does (0.008-0.010 cores), 1024 of them 0.037.
#
#   bench/push_cost.sh [BUILD_DIR] [CASE...]   (a case: "COUNT WIDTH HEIGHT")
# Settings: COST_RUNS (3), COST_SECONDS (5), COST_DISPLAY (99), COST_CORES
# (cores to pin the server and the tool to, as taskset takes them; all
# when empty).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
shift || true
runs="${COST_RUNS:-3}"
seconds="${COST_SECONDS:-5}"
display=":${COST_DISPLAY:-99}"
pin=()
[ -n "${COST_CORES:-}" ] && pin=(taskset -c "$COST_CORES")
tick=$(getconf CLK_TCK)
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  # COUNT rectangles making about 20k, 170k and 1.3M pixels in all, and
  # the same areas as rows one pixel high.
  cases=("1 160 125" "4 80 62" "16 40 31" "32 28 22"
         "1 480 354" "4 240 177" "16 120 88" "32 85 62"
         "1 1320 985" "4 660 492" "16 330 246" "32 233 174"
         "32 640 1" "32 640 8" "32 40 132")
fi

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# One run of a case: the server's cores, or nan when the window never shows.
measure() {
  "${pin[@]}" Xvfb "$display" -screen 0 1384x1078x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  local socket="/tmp/.X11-unix/X${display#:}"
  for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.05; done
  DISPLAY="$display" "${pin[@]}" "$build/bench/vortenix-push-cost" "$@" >/dev/null 2>&1 &
  local tool=$!
  if ! DISPLAY="$display" timeout 10 xdotool search --sync --name "push cost" >/dev/null; then
    stop "$tool"; stop "$xvfb"; echo nan; return
  fi
  sleep 1.5
  local x0 x1 start end
  start=$(date +%s%N); x0=$(ticks_of "$xvfb")
  sleep "$seconds"
  end=$(date +%s%N); x1=$(ticks_of "$xvfb")
  stop "$tool"; stop "$xvfb"
  awk -v x="$((x1 - x0))" -v ns="$((end - start))" -v t="$tick" \
    'BEGIN { printf "%.4f\n", x / t / (ns / 1e9) }'
}

declare -A results
for _ in $(seq "$runs"); do
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    results["$c"]+="$(measure $c) "
  done
done

echo "| rectangles | each (px) | pixels a frame | X server (cores) |"
echo "|---:|---|---:|---|"
medians=()
for c in "${cases[@]}"; do
  read -r n w h <<<"$c"
  # shellcheck disable=SC2086
  line=$(printf '%s\n' ${results["$c"]} | awk '$1 ~ /^[0-9.]+$/' | sort -g | awk '
    { v[NR] = $1 }
    END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "%.4f %.3f (%.3f-%.3f)", m, m, v[1], v[NR] }')
  read -r median shown <<<"$line"
  echo "| $n | $w x $h | $((n * w * h)) | $shown |"
  medians+=("$n $w $h $median")
done
# The least-squares fit (normal equations of four unknowns, solved by
# elimination), the costs in microseconds.
printf '%s\n' "${medians[@]}" | awk '
  { n = $1; w = $2; h = $3; c = $4 * 1e6 / 60   # microseconds a frame
    x[1] = 1; x[2] = n; x[3] = n * h; x[4] = n * w * h
    for (i = 1; i <= 4; i++) { b[i] += x[i] * c; for (j = 1; j <= 4; j++) a[i, j] += x[i] * x[j] } }
  END {
    for (k = 1; k <= 4; k++) for (i = k + 1; i <= 4; i++) {
      f = a[i, k] / a[k, k]; for (j = k; j <= 4; j++) a[i, j] -= f * a[k, j]; b[i] -= f * b[k] }
    for (i = 4; i >= 1; i--) { s = b[i]; for (j = i + 1; j <= 4; j++) s -= a[i, j] * r[j]; r[i] = s / a[i, i] }
    printf "\nFit, microseconds: a frame %.1f, a request %.2f, a row %.4f, a pixel %.5f\n", r[1], r[2], r[3], r[4] }'
