#!/bin/bash
# Sets up a Debian 12 machine for the game, builds it into build/, then runs the game or its tests.
#   bash build.sh run    installs what is missing, builds, and starts the game in build/run
#   bash build.sh test   installs what is missing, builds, and runs every test suite
set -euo pipefail
cd "$(dirname "$0")"
mode=${1:-run}
case "$mode" in run|test) ;; *) echo "usage: bash build.sh run|test" >&2; exit 2 ;; esac

packages=(cmake make g++ python3 qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
          libsdl2-mixer-dev xvfb xdotool fonts-dejavu-core fonts-liberation)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

cmake -S . -B build -DTORVI_WERROR="${TORVI_WERROR:-OFF}"
cmake --build build -j "$(nproc)"

export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

if [ "$mode" = run ]; then
  cd build/run
  exec ./torvi "${@:2}"
fi
ctest --test-dir build --output-on-failure -j "$(nproc)"
