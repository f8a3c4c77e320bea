#!/usr/bin/env bash
# Include check: every #include "..." in src and tools/sim must stay in its
# own folder or reach down to a folder its layer may use, as the table below
# says. The table is in layer order, and a folder may name only folders
# above it in the table, so that the folders form no cycle. A folder of src
# the table does not know fails too: a new layer or host takes its place
# here. Tests, benchmarks and fuzz targets may include anything.
# Prints each include that climbs; exits 1 when there is any.
# Usage: tools/check_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders (or single headers) it may include, besides its own.
layers=(
  "runtime:"
  "gfx: runtime"
  "console: runtime gfx"
  "app: runtime gfx console"
  "run: runtime gfx console app"
  "platform/font: console"
  "platform/common: runtime gfx console app run"
  "platform/headless: runtime gfx"
  "platform/record: runtime gfx"
  "platform/script: runtime gfx console app platform/headless"
  "platform/sdl: runtime gfx console app run platform/common platform/record"
  "platform/terminal: runtime gfx console app run platform/common"
  "platform/launch: runtime gfx console app run platform/common platform/headless platform/sdl
     platform/terminal"
  # The page's host implements the launcher's entry point for the browser.
  "platform/web: runtime gfx console app run platform/common platform/headless platform/script
     platform/launch/launch.hpp"
  "main: app platform/launch"
  "tools/sim: runtime gfx console app run platform/headless platform/record platform/script"
)

declare -A may
failed=0
for entry in "${layers[@]}"; do
  folder="${entry%%:*}"
  allowed="${entry#*:}"
  for below in $allowed; do
    if [ -z "${may[${below%/*.hpp}]+set}" ] && [ -z "${may[$below]+set}" ]; then
      echo "check_layers: $folder names $below, which is not above it in the table" >&2
      failed=1
    fi
  done
  may[$folder]=" $(echo $allowed) "
done

# The folder an include or a file belongs to: src/platform/<host>/... is
# platform/<host>, the browser's part of the page counts as the page.
folder_of() {
  local path="$1"
  case "$path" in
    platform/*/*) path="${path#platform/}"; echo "platform/${path%%/*}" ;;
    tools/sim/*) echo "tools/sim" ;;
    */*) echo "${path%%/*}" ;;
    *) echo "" ;;
  esac
}

while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  included="${rest#*:}"
  included="${included#*\"}"
  included="${included%%\"*}"
  relative="${file#src/}"
  from="$(folder_of "$relative")"
  if [ -z "${may[$from]+set}" ]; then
    echo "$file: the folder $from has no place in tools/check_layers.sh" >&2
    failed=1
    continue
  fi
  case "$included" in
    */*) ;;
    *) continue ;;  # beside the including file
  esac
  if [[ "$included" == ../* || "$included" == */../* ]]; then
    echo "$file:$line: includes \"$included\" by a relative path; name it from src/" >&2
    failed=1
    continue
  fi
  to="$(folder_of "$included")"
  [ "$to" = "$from" ] && continue
  case "${may[$from]}" in
    *" $to "* | *" $included "*) continue ;;
  esac
  echo "$file:$line: $from must not include \"$included\" ($to is not below it)" >&2
  failed=1
done < <(grep -rHn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src tools/sim \
  --include='*.cpp' --include='*.hpp' | sort)

if [ "$failed" -ne 0 ]; then
  echo "check_layers: FAILED" >&2
  exit 1
fi
echo "check_layers: clean"
