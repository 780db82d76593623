#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for zelmar and starcalc: installs the build dependencies that
# are missing, configures and builds the tree in build/, then either starts zelmar ("run") or
# runs every test ("test").
set -euo pipefail

mode=${1:-}
case "$mode" in
run | test | deps) ;;
*)
    echo "usage: $0 run|test  (deps: only install what the tests need)" >&2
    exit 2
    ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

packages=(
    build-essential cmake pkg-config git
    qt6-base-dev libsodium-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation fonts-dejavu-core
)
if [ "$mode" != run ]; then
    # The end-to-end tests drive the real programs on a virtual screen and print to a PDF queue.
    packages+=(xvfb xauth xdotool x11-utils imagemagick xclip
        cups cups-client printer-driver-cups-pdf poppler-utils desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

[ "$mode" != deps ] || exit 0

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${ZELMAR_CMAKE_ARGS:-}
cmake --build build -j"$jobs"

if [ "$mode" = run ]; then
    exec build/bin/zelmar
fi
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
