#!/usr/bin/env bash
# Makes the README's pictures of the terminal version: vortenix-auto in
# xterm on a virtual display, once with sixel images and once with
# symbols, 0.4 s after ENTER. Needs Xvfb, xterm, xdotool and imagemagick.
# Usage: tools/terminal_pictures.sh [build-dir]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build/release}")"
work="$(mktemp -d)"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

shot() {  # name, xterm geometry, settings...
  local name=$1 geometry=$2
  shift 2
  xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -xrm 'XTerm*faceName: DejaVu Sans Mono' -xrm 'XTerm*faceSize: 8' \
    -geometry "$geometry" -title "vortenix-$name" \
    -e env VORTENIX_DISPLAY=terminal "$@" "$bin/vortenix-auto" &
  local terminal=$! window=""
  for _ in $(seq 50); do
    window=$(xdotool search --name "^vortenix-$name\$" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool mousemove --window "$window" 20 20 key Return
  sleep 0.4
  import -window "$window" "$work/$name.png"
  xdotool key x
  wait $terminal
  convert "$work/$name.png" -colors 64 "docs/terminal-$name.png"
}

shot sixel 100x36
shot symbols 80x25 COLORTERM=truecolor VORTENIX_TERMINAL_GRAPHICS=symbols
ls -l docs/terminal-*.png
