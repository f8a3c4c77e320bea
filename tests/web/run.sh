#!/usr/bin/env bash
# The browser tests of the web pages (a CTest test): builds the web preset
# (quick when it is up to date), then drives the pages in Chromium.
# Usage: tests/web/run.sh PATH-TO-vortenix-sim
# Exit status 77 (skipped) when emscripten or Chromium is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
sim="${1:?the path of vortenix-sim}"
if ! command -v em++ >/dev/null; then
  echo "skipped: emscripten (em++) is not installed"
  exit 77
fi
if [ ! -x /usr/bin/chromium ]; then
  echo "skipped: chromium is not installed"
  exit 77
fi
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
if [ ! -f build/web/CMakeCache.txt ]; then
  cmake --preset web >/dev/null
fi
cmake --build --preset web
exec node tests/web/run.mjs --site build/web/site --sim "$sim"
