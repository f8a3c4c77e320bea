#!/usr/bin/env bash
# What the window costs as a person pays for it: the CPU of the program and
# of the X server (Xvfb) together, in cores, at the default 60 frames a
# second, while vortenix-auto animates and while vortenix waits at its
# pause prompt, on all cores and pinned to two (taskset), for the window's
# own surface (SDL_RENDER_DRIVER unset or "software") and for OpenGL
# (SDL_RENDER_DRIVER=opengl), beside the plainest presenter of the same
# frames (bench/plain_presenter.cpp: the whole picture uploaded every frame
# and scaled, nearest, by the window library's software renderer). CPU is
# utime + stime from /proc/PID/stat of each process over the same seconds;
# each figure is the median of the runs with the lowest and the highest.
# A run whose window never shows (a machine too busy to start it within
# 10 s) is tried again, twice at most; a figure left with fewer runs says
# how many it has.
#
# Prints markdown rows of the cost table (see bench/run.sh for the columns),
# then, for each core setting, the window animating over the plain
# presenter animating, from runs of the two taken in turn (a pair at a
# time, so that a machine whose speed drifts over the minutes of the table
# weighs on both alike): the median of the pairs' ratios (lowest-highest).
#   bench/window_cost.sh [BUILD_DIR]
# Settings: COST_RUNS (3), COST_PAIRS (5; 0: no ratio), COST_SECONDS (6;
# twice that at a prompt),
# COST_DISPLAY (a free X display number, 99 unless given), COST_CORES
# ("all 0,1": the core settings to measure), COST_ONLY (an extended regular
# expression: only the rows whose host label and state it matches, as
# "window, its own surface animating").
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
runs="${COST_RUNS:-3}"
pairs="${COST_PAIRS:-5}"
seconds="${COST_SECONDS:-6}"
display=":${COST_DISPLAY:-99}"
for tool in Xvfb xdotool taskset; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_cost.sh: $tool is missing; no window figures" >&2
    exit 0
  fi
done
tick=$(getconf CLK_TCK)
core_settings="${COST_CORES:-all 0,1}"
only="${COST_ONLY:-}"

ticks_of() {  # utime + stime of a process, in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

stop() {  # ends a process this script started, by its id
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# One run: prints "program_cores display_cores peak_kib".
#   measure CORES STATE NAME ENV... -- COMMAND...
measure() {
  local cores="$1" state="$2" name="$3"
  shift 3
  local env_vars=()
  while [ "$1" != "--" ]; do env_vars+=("$1"); shift; done
  shift
  local pin=()
  [ "$cores" = all ] || pin=(taskset -c "$cores")
  "${pin[@]}" Xvfb "$display" -screen 0 1384x1078x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  local socket="/tmp/.X11-unix/X${display#:}"
  for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.05; done
  env DISPLAY="$display" "${env_vars[@]}" "${pin[@]}" "$@" >/dev/null 2>&1 &
  local program=$!
  local window
  window=$(DISPLAY="$display" timeout 10 xdotool search --sync --name "$name" | head -1 || true)
  if [ -z "$window" ]; then
    stop "$program"; stop "$xvfb"
    echo "nan nan nan"
    return
  fi
  DISPLAY="$display" xdotool mousemove --window "$window" 20 20 >/dev/null 2>&1 || true
  local measured="$seconds" settle=2
  case "$state" in
    animating) DISPLAY="$display" xdotool key --window "$window" Return ;;
    prompt)
      # vortenix pauses at its 100th frame, 1.7 s after the start prompt.
      DISPLAY="$display" xdotool key --window "$window" Return
      settle=4
      measured=$((seconds * 2)) ;;
    *) ;;
  esac
  sleep "$settle"
  local p0 x0 p1 x1 start end
  start=$(date +%s%N); p0=$(ticks_of "$program"); x0=$(ticks_of "$xvfb")
  sleep "$measured"
  end=$(date +%s%N); p1=$(ticks_of "$program"); x1=$(ticks_of "$xvfb")
  local peak
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$program/status" 2>/dev/null || echo nan)
  stop "$program"; stop "$xvfb"
  awk -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v ns="$((end - start))" -v t="$tick" \
    -v peak="$peak" 'BEGIN { s = ns / 1e9; printf "%.4f %.4f %s\n", p / t / s, x / t / s, peak }'
}

# median (lowest-highest) of the numbers given, three decimals; what is no
# number (a failed run's "nan") is left out, and the runs left are counted
# when there are fewer than asked for.
summary() {
  printf '%s\n' "$@" | awk '$1 ~ /^[0-9.]+$/' | sort -g | awk -v asked="$#" '
    { v[NR] = $1 }
    END {
      if (NR == 0) { printf "no run"; exit }
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.3f (%.3f-%.3f)", m, v[1], v[NR]
      if (NR < asked) printf ", %d of %d runs", NR, asked
    }'
}

# host label, window name, state, environment, --, command
configs=(
  "window, its own surface|vortenix-auto|animating|SDL_RENDER_DRIVER=software|$build/vortenix-auto"
  "window, its own surface|vortenix|prompt|SDL_RENDER_DRIVER=software|$build/vortenix"
  "window, SDL_RENDER_DRIVER=opengl|vortenix-auto|animating|SDL_RENDER_DRIVER=opengl|$build/vortenix-auto"
  "window, SDL_RENDER_DRIVER=opengl|vortenix|prompt|SDL_RENDER_DRIVER=opengl|$build/vortenix"
  "plain presenter (whole picture a frame)|plain presenter|animating|SDL_RENDER_DRIVER=software|$build/bench/vortenix-plain-presenter"
  "plain presenter (whole picture a frame)|plain presenter|still|SDL_RENDER_DRIVER=software|$build/bench/vortenix-plain-presenter --still"
)
for cores in $core_settings; do
  for config in "${configs[@]}"; do
    IFS='|' read -r label name state env_var command <<<"$config"
    if [ -n "$only" ] && ! [[ "$label $state" =~ $only ]]; then continue; fi
    program_runs=(); display_runs=(); together_runs=(); peaks=()
    for _ in $(seq "$runs"); do
      for _ in 1 2 3; do
        # shellcheck disable=SC2086
        read -r p x peak < <(measure "$cores" "$state" "$name" "$env_var" -- $command)
        [ "$p" != nan ] && break
      done
      program_runs+=("$p"); display_runs+=("$x")
      if [ "$p" = nan ] || [ "$x" = nan ]; then
        together_runs+=(nan)
      else
        together_runs+=("$(awk -v a="$p" -v b="$x" 'BEGIN { printf "%.4f", a + b }')")
      fi
      peaks+=("$peak")
    done
    shown_state="$state"
    [ "$state" = still ] && shown_state="prompt (same picture)"
    [ "$state" = prompt ] && shown_state="pause prompt"
    peak_mib=$(printf '%s\n' "${peaks[@]}" | awk '$1 ~ /^[0-9]+$/' | sort -g | tail -1 |
      awk '{ printf "%.1f", $1 / 1024 } END { if (NR == 0) printf "nan" }')
    echo "| $label | $cores | $shown_state | $(summary "${program_runs[@]}") |" \
      "X server $(summary "${display_runs[@]}") | $(summary "${together_runs[@]}") |" \
      "$runs, peak $peak_mib MiB |"
  done
done

# The window over the plain presenter, pair by pair (together_of: program +
# X server of one run, or nan).
together_of() {
  awk '$1 ~ /^[0-9.]+$/ && $2 ~ /^[0-9.]+$/ { printf "%.4f", $1 + $2; next } { printf "nan" }'
}
[ "$pairs" -gt 0 ] || exit 0
for cores in $core_settings; do
  ratios=()
  for _ in $(seq "$pairs"); do
    window=$(measure "$cores" animating vortenix-auto SDL_RENDER_DRIVER=software -- \
      "$build/vortenix-auto" | together_of)
    plain=$(measure "$cores" animating "plain presenter" SDL_RENDER_DRIVER=software -- \
      "$build/bench/vortenix-plain-presenter" | together_of)
    ratios+=("$(awk -v w="$window" -v p="$plain" \
      'BEGIN { if (w + 0 > 0 && p + 0 > 0) printf "%.4f", w / p; else printf "nan" }')")
  done
  echo "Window / plain presenter, animating, $cores cores, $pairs pairs run in turn:" \
    "$(summary "${ratios[@]}")"
done
