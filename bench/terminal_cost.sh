#!/usr/bin/env bash
# Measures what the terminal version costs as a person pays it: the CPU
# (utime + stime from /proc) of the program and of the terminal emulator
# over the same seconds, while vortenix-auto runs at its default 60 frames
# a second, and while it waits at its start prompt. Each case runs RUNS
# times (3 unless given) for SECONDS seconds (10 unless given); printed as
# markdown table rows: the median and, in brackets, the lowest and
# highest. Cases whose terminal is not installed are left out.
# Xvfb runs on display :DISPLAY_NUMBER (114 unless given).
# Usage: bench/terminal_cost.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build/release}")"
runs="${RUNS:-3}"
seconds="${SECONDS_MEASURED:-10}"
display=":${DISPLAY_NUMBER:-114}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "${terminal_pid:-}" ] && kill "$terminal_pid" 2>/dev/null || true
  tmux -L "vortenix-cost-$$" kill-server 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)

# CPU ticks (user + system, all threads) of a process so far.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# The program's start script: records its process id, then runs it.
cat > "$work/run.sh" <<SCRIPT
#!/bin/sh
echo \$\$ > "$work/pid"
exec env VORTENIX_DISPLAY=terminal "\$@"
SCRIPT
chmod +x "$work/run.sh"

start_display() {
  [ -n "$xvfb" ] && return
  Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
}

wait_for_pid() {
  for _ in $(seq 100); do [ -s "$work/pid" ] && return; sleep 0.1; done
  echo "the program did not start" >&2
  exit 1
}

# Measures one run: cores of the program and of the terminal process
# while the program runs (after ENTER unless at the prompt).
measure() {  # terminal-pid, send-key-command...
  local tpid=$1
  shift
  wait_for_pid
  local pid
  pid=$(cat "$work/pid")
  sleep 1.5
  if [ "$state" = running ]; then "$@"; fi
  sleep 1.5
  local p0 t0 p1 t1 start end
  p0=$(cpu_of "$pid"); t0=$(cpu_of "$tpid"); start=$(date +%s%N)
  sleep "$seconds"
  p1=$(cpu_of "$pid"); t1=$(cpu_of "$tpid"); end=$(date +%s%N)
  awk -v p=$((p1 - p0)) -v t=$((t1 - t0)) -v ns=$((end - start)) -v hz="$ticks" \
    'BEGIN { s = ns / 1e9; printf "%.4f %.4f\n", p / hz / s, t / hz / s }'
}

# The median and range of a column of numbers.
summary() {
  sort -g | awk '{ v[NR] = $1 } END {
    printf "%.3f (%.3f-%.3f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

report() {  # label, file of "program terminal" lines
  local program terminal together
  program=$(cut -d' ' -f1 "$2" | summary)
  terminal=$(cut -d' ' -f2 "$2" | summary)
  together=$(awk '{ print $1 + $2 }' "$2" | summary)
  echo "| $1 | $program | $terminal | $together |"
}

xterm_run() {
  start_display
  rm -f "$work/pid"
  DISPLAY=$display xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' \
    -xrm 'XTerm*numColorRegisters: 256' -geometry 100x40 -title vortenix-cost \
    -e "$work/run.sh" "$bin/vortenix-auto" &
  terminal_pid=$!
  local window=""
  for _ in $(seq 50); do
    window=$(DISPLAY=$display xdotool search --name '^vortenix-cost$' 2>/dev/null | head -1) &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  DISPLAY=$display xdotool mousemove --window "$window" 20 20
  measure "$terminal_pid" env DISPLAY=$display xdotool key Return
  DISPLAY=$display xdotool key x
  wait "$terminal_pid" || true
  terminal_pid=""
}

kitty_run() {
  start_display
  rm -f "$work/pid"
  DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 kitty -T vortenix-cost \
    -o initial_window_width=1100 -o initial_window_height=800 \
    -e "$work/run.sh" "$bin/vortenix-auto" >/dev/null 2>&1 &
  terminal_pid=$!
  local window=""
  for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --name '^vortenix-cost$' 2>/dev/null | head -1) &&
      [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  DISPLAY=$display xdotool mousemove --window "$window" 20 20
  DISPLAY=$display xdotool windowfocus "$window" || true
  measure "$terminal_pid" env DISPLAY=$display xdotool key Return
  DISPLAY=$display xdotool key x
  sleep 0.5
  kill "$terminal_pid" 2>/dev/null || true
  wait "$terminal_pid" 2>/dev/null || true
  terminal_pid=""
}

tmux_run() {
  local socket="vortenix-cost-$$"
  rm -f "$work/pid"
  tmux -L "$socket" -f /dev/null new-session -d -x 200 -y 60 \
    "$work/run.sh $bin/vortenix-auto"
  local server
  server=$(tmux -L "$socket" display -p '#{pid}')
  measure "$server" tmux -L "$socket" send-keys Enter
  tmux -L "$socket" kill-server 2>/dev/null || true
}

case_rows() {  # label, state, run-function
  local label=$1
  state=$2
  : > "$work/figures"
  for _ in $(seq "$runs"); do "$3" >> "$work/figures"; done
  report "$label" "$work/figures"
}

echo "| terminal | the program (cores) | the terminal (cores) | together (cores) |"
echo "|---|---|---|---|"
if command -v tmux >/dev/null; then
  case_rows "tmux pane 200 x 60, symbols" running tmux_run
  case_rows "tmux pane 200 x 60, at the prompt" prompt tmux_run
fi
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  if command -v xterm >/dev/null; then
    case_rows "xterm VT340 100 x 40, sixel" running xterm_run
  fi
  if command -v kitty >/dev/null; then
    case_rows "kitty 1100 x 800 pixels" running kitty_run
  fi
fi
