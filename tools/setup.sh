#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: tools/setup.sh [build|test]   (test adds the tools the tests drive)
set -euo pipefail

build_packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev
                libgif-dev zlib1g-dev console-setup-linux libchafa-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool tmux
               xfonts-base imagemagick clang libclang-rt-14-dev lintian desktop-file-utils
               appstream man-db groff-base file dpkg-dev xterm)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = "test" ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
