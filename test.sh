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
ctest --preset "$preset"
