#!/usr/bin/env bash
# Sets up, builds (Release) and starts one of the programs.
# Usage: ./run.sh [vortenix|vortenix-auto|vortenix-fill]
set -euo pipefail
cd "$(dirname "$0")"
program="${1:-vortenix}"
case "$program" in
  vortenix|vortenix-auto|vortenix-fill) ;;
  *) echo "usage: $0 [vortenix|vortenix-auto|vortenix-fill]" >&2; exit 2 ;;
esac
tools/setup.sh build
if [ ! -f build/app/CMakeCache.txt ]; then
  cmake --preset app >/dev/null
fi
cmake --build --preset app --target "$program"
exec "build/app/$program"
