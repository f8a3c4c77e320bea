#!/usr/bin/env bash
# Sets up, builds (Release) and starts one of the programs, in the folder
# it was started from (where screenshots and recordings then go).
# Usage: ./run.sh [vortenix|vortenix-auto|vortenix-fill [ARGUMENT...]]
#        ./run.sh web [--port N]
# (web builds the web pages and serves them on http://127.0.0.1:N/, N 8080
# unless --port gives another)
set -euo pipefail
start_dir="$PWD"
cd "$(dirname "$0")"
project_dir="$PWD"
program="${1:-vortenix}"
if [ "$#" -gt 0 ]; then shift; fi
usage="usage: $0 [vortenix|vortenix-auto|vortenix-fill [ARGUMENT...]] | web [--port N]"
case "$program" in
  vortenix|vortenix-auto|vortenix-fill) ;;
  web)
    port=8080
    while [ "$#" -gt 0 ]; do
      case "$1" in
        --port)
          # A whole number 1..65535, without a leading zero.
          if [ "$#" -lt 2 ] || ! [[ "$2" =~ ^[1-9][0-9]{0,4}$ ]] || [ "$2" -gt 65535 ]; then
            echo "run.sh: --port takes a port number from 1 to 65535" >&2
            echo "$usage" >&2
            exit 2
          fi
          port="$2"
          shift 2
          ;;
        *)
          echo "run.sh: web takes only --port N, not $1" >&2
          echo "$usage" >&2
          exit 2
          ;;
      esac
    done
    tools/setup.sh web
    if [ ! -f build/web/CMakeCache.txt ]; then
      cmake --preset web >/dev/null
    fi
    cmake --build --preset web
    exec python3 tools/serve_web.py "$port" build/web/site
    ;;
  *)
    echo "run.sh: unknown program $program (it runs vortenix, vortenix-auto, vortenix-fill or web)" >&2
    echo "$usage" >&2
    exit 2
    ;;
esac
tools/setup.sh build
if [ ! -f build/app/CMakeCache.txt ]; then
  cmake --preset app >/dev/null
fi
cmake --build --preset app --target "$program"
cd "$start_dir"
exec "$project_dir/build/app/$program" "$@"
