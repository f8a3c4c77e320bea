#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
# Usage: ./test.sh [preset]   (default: release; ci adds -Werror)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-release}"
tools/setup.sh test
if [ ! -f "build/$preset/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
# The web build, which the browser tests drive (they skip without emscripten).
if command -v em++ >/dev/null; then
  if [ ! -f build/web/CMakeCache.txt ]; then
    cmake --preset web >/dev/null
  fi
  cmake --build --preset web
fi
ctest --preset "$preset"
