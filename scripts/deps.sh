#!/usr/bin/env bash
# Installs the Debian packages the build, the emulator and the tests need.
# As root it calls apt-get directly, otherwise sudo; when neither can be
# used it prints the exact package list and fails.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build make pkg-config
  libfltk1.3-dev portaudio19-dev libasound2-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils python3 valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  runner=(sudo)
else
  echo "Cannot install packages (not root, no usable sudo). Install these and retry:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${runner[@]}" apt-get update -q || true
"${runner[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
