#!/usr/bin/env bash
# Builds the Debian package in its own build (preset package, with Debian's
# hardening flags; cpack -G DEB), checks it with lintian's pedantic run (an
# error, a hardening tag or an unneeded section fails), checks the
# hardening in the programs themselves, unpacks it into a scratch root and
# runs the unpacked simulator once, recording a short GIF.
# Usage: tools/package_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/package/CMakeCache.txt ]; then
  cmake --preset package >/dev/null
fi
cmake --build --preset package
rm -f build/package/vortenix_*.deb
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/vortenix_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# Warnings and notes are printed; an error fails the check.
status=0
findings=$(lintian --fail-on error --pedantic --display-info "$deb" 2>&1) || status=$?
grep -v "running with root privileges" <<<"$findings" || true
if [ "$status" -ne 0 ]; then
  echo "package: lintian finds errors" >&2
  exit 1
fi
if grep -E "hardening-|binary-has-unneeded-section" <<<"$findings"; then
  echo "package: lintian finds a program built without hardening, or an unneeded section" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
# Full RELRO and immediate binding, position independent, the stack
# protector and fortified functions in each program.
for program in "$scratch"/usr/bin/*; do
  dynamic=$(readelf -dW "$program")
  segments=$(readelf -lW "$program")
  symbols=$(nm -D "$program")
  grep -q "BIND_NOW" <<<"$dynamic" && grep -q "PIE" <<<"$dynamic" &&
    grep -q GNU_RELRO <<<"$segments" && grep -q "__stack_chk_fail" <<<"$symbols" || {
      echo "package: $(basename "$program") lacks full RELRO, PIE or the stack protector" >&2
      exit 1
    }
done
symbols=$(nm -D "$scratch/usr/bin/vortenix-sim")
grep -q "_chk@" <<<"$symbols" || {
  echo "package: vortenix-sim calls no fortified function" >&2
  exit 1
}
"$scratch/usr/bin/vortenix-sim" vortenix-auto --frames 60 --record "$scratch/run.gif" \
  --record-every 2
description=$(file -b "$scratch/run.gif")
case "$description" in
  "GIF image data, version 89a, 640 x 480") ;;
  *) echo "package: the unpacked simulator wrote $description" >&2; exit 1 ;;
esac
echo "package: the unpacked vortenix-sim recorded $(stat -c %s "$scratch/run.gif") bytes of GIF"
