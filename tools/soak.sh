#!/usr/bin/env bash
# Soak check: runs each program for ten million frames and fails when its
# resident memory grew after the first million. vortenix-auto and
# vortenix-fill run in the simulator; vortenix (which pauses every 100
# frames for a key) runs as the real program with no display and a
# redirected input of keys, one read at every frame's end and every pause.
# The figure compared is the peak resident size of a run of one million
# frames against that of a run of ten million.
# Usage: tools/soak.sh [build-dir] [frames]   (default build/release, 10000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
frames="${2:-10000000}"
first=1000000
# Allowed growth in KB: page-granular noise of the allocator and the loader.
slack_kb=512

if [ ! -x "$build/vortenix-sim" ] || [ ! -x "$build/vortenix" ]; then
  echo "soak: build $build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi

# Waits for the process pid, sampling its peak resident size; prints it in
# KB and fails when the process fails.
watch_peak_kb() {
  local pid=$1 status=0 hwm=0 line
  while kill -0 "$pid" 2>/dev/null; do
    line=$(grep -s '^VmHWM:' "/proc/$pid/status" || true)
    if [ -n "$line" ]; then hwm=$(echo "$line" | awk '{print $2}'); fi
    sleep 0.2
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "soak: the run ended with status $status" >&2
    return 1
  fi
  echo "$hwm"
}

# The keys for vortenix: ENTER at the prompt, then one key per frame and
# one per pause (every 100 frames); the end of the input ends the program.
vortenix_keys() {
  local n=$1
  printf '\r\n'
  yes x | tr -d '\n' | head -c $((n + n / 100)) || true  # yes ends on SIGPIPE
}

# Peak resident size in KB of a run of the program for n frames.
peak_kb() {
  local program=$1 n=$2
  if [ "$program" = vortenix ]; then
    vortenix_keys "$n" | VORTENIX_DISPLAY=none "$build/vortenix" >/dev/null &
  else
    "$build/vortenix-sim" "$program" --frames "$n" >/dev/null &
  fi
  watch_peak_kb $!
}

failed=0
for program in vortenix vortenix-auto vortenix-fill; do
  started=$(date +%s)
  small=$(peak_kb "$program" "$first")
  large=$(peak_kb "$program" "$frames")
  seconds=$(($(date +%s) - started))
  echo "$program: peak resident ${small} KB after $first frames, ${large} KB after $frames frames (${seconds}s)"
  if [ "$large" -gt $((small + slack_kb)) ]; then
    echo "soak: $program grew by $((large - small)) KB" >&2
    failed=1
  fi
done
exit $failed
