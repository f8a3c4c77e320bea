#!/usr/bin/env bash
# Builds the Debian package in the app build (cpack -G DEB), checks it with
# lintian (any error fails), unpacks it into a scratch root and runs the
# unpacked simulator once, recording a short GIF.
# Usage: tools/package_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/app/CMakeCache.txt ]; then
  cmake --preset app >/dev/null
fi
cmake --build --preset app
rm -f build/app/vortenix_*.deb
(cd build/app && cpack -G DEB >/dev/null)
deb=$(ls build/app/vortenix_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# Warnings and notes are printed; an error fails the check.
status=0
findings=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
grep -v "running with root privileges" <<<"$findings" || true
if [ "$status" -ne 0 ]; then
  echo "package: lintian finds errors" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
"$scratch/usr/bin/vortenix-sim" vortenix-auto --frames 60 --record "$scratch/run.gif" \
  --record-every 2
description=$(file -b "$scratch/run.gif")
case "$description" in
  "GIF image data, version 89a, 640 x 480") ;;
  *) echo "package: the unpacked simulator wrote $description" >&2; exit 1 ;;
esac
echo "package: the unpacked vortenix-sim recorded $(stat -c %s "$scratch/run.gif") bytes of GIF"
