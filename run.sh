#!/usr/bin/env bash
# Sets up, builds (Release) and starts one of the programs.
# Usage: ./run.sh [vortenix|vortenix-auto|vortenix-fill|web]
# (web builds the web pages and serves them on http://127.0.0.1:8080/)
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-vortenix}"
case "$program" in
  vortenix|vortenix-auto|vortenix-fill) ;;
  web)
    tools/setup.sh web
    if [ ! -f build/web/CMakeCache.txt ]; then
      cmake --preset web >/dev/null
    fi
    cmake --build --preset web
    echo "Serving the pages on http://127.0.0.1:8080/ (Ctrl+C stops)"
    exec python3 -m http.server 8080 --bind 127.0.0.1 --directory build/web/site
    ;;
  *) echo "usage: $0 [vortenix|vortenix-auto|vortenix-fill|web]" >&2; exit 2 ;;
esac
tools/setup.sh build
if [ ! -f build/app/CMakeCache.txt ]; then
  cmake --preset app >/dev/null
fi
cmake --build --preset app --target "$program"
exec "build/app/$program"
