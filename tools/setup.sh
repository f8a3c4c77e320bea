#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
# Usage: tools/setup.sh [build|test|web]   (test adds the tools the tests
# drive, web the web build's toolchain; test includes web and the browser)
set -euo pipefail

build_packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev
                libgif-dev libwebp-dev zlib1g-dev console-setup-linux libx11-dev
                libxext-dev)
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool tmux
               xfonts-base imagemagick clang libclang-rt-14-dev lintian desktop-file-utils
               appstream man-db groff-base file dpkg-dev xterm kitty mlterm clang-format
               clang-tidy webp xscreensaver x11-utils)
# The web build (emscripten; its optimizer needs acorn) and its browser
# tests (Chromium, driven by puppeteer-core from npm). For the tests they
# are optional: where they cannot be installed, the browser tests skip.
web_packages=(emscripten node-acorn)
browser_test_packages=(chromium)

mode="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
wanted=("${build_packages[@]}")
optional=()
case "$mode" in
  test)
    wanted+=("${test_packages[@]}")
    optional+=("${web_packages[@]}" "${browser_test_packages[@]}")
    if ! command -v npm >/dev/null; then
      optional+=(npm)
    fi
    ;;
  web) wanted+=("${web_packages[@]}") ;;
esac

missing_of() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      echo "$package"
    fi
  done
}
mapfile -t missing < <(missing_of "${wanted[@]}")
mapfile -t missing_optional < <(missing_of "${optional[@]}")

if [ $((${#missing[@]} + ${#missing_optional[@]})) -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  if [ ${#missing_optional[@]} -gt 0 ]; then
    echo "Installing: ${missing_optional[*]}"
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" ||
      echo "Could not install ${missing_optional[*]}: the browser tests will be skipped"
  fi
fi

# puppeteer-core for the browser tests, in the tests' own folder, at the
# version its lock names.
if [ "$mode" = "test" ] && command -v npm >/dev/null &&
  [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  echo "Installing puppeteer-core into tests/web/node_modules"
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
