#!/usr/bin/env bash
# check_lintian.sh CPACK BUILD_DIR VERSION
# lintian finds no error and no warning in the .deb built from the tree.
set -u
cpack=$1 build=$2 version=$3

for tool in lintian dpkg-deb dpkg-shlibdeps file; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install lintian dpkg-dev file)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack failed"
    exit 1
fi
deb=$work/zelmar_${version}_amd64.deb
[ -f "$deb" ] || {
    ls "$work"
    echo "FAIL: no $deb"
    exit 1
}
# Every tag from info up is shown for the log; errors and warnings fail the test, and so does
# lintian failing to run.
lintian --display-level '>=info' --fail-on error,warning "$deb"
rc=$?
if [ $rc -ne 0 ]; then
    echo "FAIL: lintian exited with $rc (1: errors or warnings above)"
    exit 1
fi
