#!/usr/bin/env bash
# Style check: no include may climb a layer (tools/check_layers.sh); every
# C++ source and header under src, tests, tools, bench and fuzz must be
# formatted as the root .clang-format says, and clang-tidy with the root
# .clang-tidy must find nothing in src, tools, bench and tests (every
# finding counts as an error). Prints each finding; exits 1 when there
# is any, 2 when the check itself cannot run.
# Usage: tools/check_style.sh [build-dir]   (default build/ci)
# The build folder gives clang-tidy its compile database; it is configured
# when it has none (with the preset of its name for build/<preset>), and the
# generated glyph table is built first. VORTENIX_STYLE_JOBS sets how many
# clang-tidy instances run at once (default: one a processor).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build/ci}"
jobs="${VORTENIX_STYLE_JOBS:-$(nproc)}"

for tool in clang-format clang-tidy run-clang-tidy cmake; do
  if ! command -v "$tool" >/dev/null; then
    echo "check_style: $tool is missing (tools/setup.sh installs it)" >&2
    exit 2
  fi
done

failed=0

echo "check_style: layers"
if ! tools/check_layers.sh; then
  failed=1
fi

echo "check_style: clang-format"
mapfile -d '' sources < <(find src tests tools bench fuzz -name node_modules -prune -o -type f \
  \( -name '*.cpp' -o -name '*.hpp' \) -print0 | sort -z)
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check_style: clang-format: the files above differ from .clang-format (clang-format -i FILE)"
  failed=1
fi

if [ ! -f "$build/compile_commands.json" ]; then
  preset="${build#build/}"
  if [ "build/$preset" = "$build" ] && cmake --list-presets 2>/dev/null |
    grep -q "^  \"$preset\""; then
    cmake --preset "$preset" >/dev/null
  else
    cmake -S . -B "$build" >/dev/null
  fi
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check_style: $build has no compile_commands.json" >&2
  exit 2
fi
cmake --build "$build" --target vortenix_console >/dev/null

echo "check_style: clang-tidy"
# clang-tidy reports a finding as an error through this wrapper, so that
# run-clang-tidy fails when there is one.
tools="$(mktemp -d)"
trap 'rm -rf "$tools"' EXIT
printf '#!/bin/sh\nexec clang-tidy --warnings-as-errors="*" "$@"\n' >"$tools/clang-tidy"
chmod +x "$tools/clang-tidy"
# The findings only: not the command lines nor the counts of the warnings
# that came from system headers and were left out.
only_findings() {
  if [ -t 1 ]; then cat; else sed 's/\x1b\[[0-9;]*m//g'; fi |
    grep -v -E '^[^ ]*/clang-tidy .* -p=|^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=' || true
}
if ! run-clang-tidy -clang-tidy-binary "$tools/clang-tidy" -p "$build" -quiet -j "$jobs" \
  "^$root/(src|tools|bench|tests)/" 2>&1 | only_findings; then
  echo "check_style: clang-tidy: the findings above must be put right"
  failed=1
fi

if [ "$failed" -ne 0 ]; then
  echo "check_style: FAILED"
  exit 1
fi
echo "check_style: clean"
