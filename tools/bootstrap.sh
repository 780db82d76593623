#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for zelmar and starcalc: installs the packages of
# tools/packages.txt that the mode needs and are missing, then
#   run      builds the programs in build/ and starts zelmar;
#   test     builds everything in build/ and runs every test;
#   package  builds the Debian package in build-deb/;
#   web      builds the page build-web/index.html (GMP, MPFR, FLINT and Arb for WebAssembly are
#            built once into ${ZELMAR_WEB_CACHE:-/var/cache/zelmar-web} and reused);
#   deps     only installs: the groups named after it, or every group.
set -euo pipefail

usage() {
    echo "usage: $0 run|test|package|web|deps [GROUP...]" >&2
    exit 2
}
mode=${1:-}
[ $# -gt 0 ] && shift
top=$(cd "$(dirname "$0")/.." && pwd)
list=$top/tools/packages.txt
cd "$top"

case "$mode" in
run) groups=(build fonts) ;;
test) groups=(build fonts package tests checks) ;;
package) groups=(build fonts package) ;;
web) groups=(web) ;;
deps)
    if [ $# -gt 0 ]; then
        groups=("$@")
    else
        mapfile -t groups < <(sed -n 's/^\[\([a-z0-9-]*\)\].*/\1/p' "$list")
    fi
    ;;
*) usage ;;
esac
[ "$mode" = deps ] || [ $# -eq 0 ] || usage

packages=()
for g in "${groups[@]}"; do
    grep -qx "\[$g\]" "$list" || {
        echo "$0: no group [$g] in $list" >&2
        exit 2
    }
    mapfile -t -O ${#packages[@]} packages < <(awk -v g="[$g]" '
        /^\[/ { on = ($1 == g); next }
        on { sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }' "$list")
done

# The page's tests take node and npm from the machine; Debian's come only where there are none.
if [[ " ${groups[*]} " == *" web "* ]]; then
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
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
# shellcheck disable=SC2086 # ZELMAR_CMAKE_ARGS holds several arguments
case "$mode" in
run)
    cmake -S . -B build -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF ${ZELMAR_CMAKE_ARGS:-}
    cmake --build build -j"$jobs"
    exec build/bin/zelmar
    ;;
test)
    cmake -S . -B build -DZELMAR_BUILD_TESTS=ON -DZELMAR_BUILD_BENCH=ON ${ZELMAR_CMAKE_ARGS:-}
    cmake --build build -j"$jobs"
    ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600
    ;;
package)
    cmake -S . -B build-deb -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF ${ZELMAR_CMAKE_ARGS:-}
    cmake --build build-deb -j"$jobs"
    (cd build-deb && cpack)
    ls build-deb/*.deb
    ;;
web)
    libs=$(web/buildlibs.sh)
    NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs emcmake cmake -S web -B build-web \
        -DZELMAR_WEB_LIBS="$libs" ${ZELMAR_WEB_CMAKE_ARGS:-}
    NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs cmake --build build-web -j"$jobs"
    ls -l build-web/index.html
    ;;
esac
