#!/usr/bin/env bash
# check_docs.sh CMAKE BUILD_DIR
# The staged install's AppStream metainfo passes appstreamcli's pedantic validation together with
# the desktop entries it launches, and every manual page formats without a groff or man warning.
set -u
cmake=$1 build=$2

for tool in appstreamcli man; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install appstream man-db)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

if ! DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: the staged install failed"
    exit 1
fi

if ! appstreamcli validate-tree --no-net --pedantic "$work/stage"; then
    echo "FAIL: the metainfo does not validate"
    failed=1
fi
[ -n "$(ls "$work/stage/usr/share/metainfo/" 2>/dev/null)" ] || {
    echo "FAIL: no metainfo installed"
    failed=1
}

pages=("$work"/stage/usr/share/man/man1/*.1.gz)
[ -f "${pages[0]}" ] || {
    echo "FAIL: no manual page installed"
    failed=1
}
for page in "${pages[@]}"; do
    [ -f "$page" ] || continue
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$out" ]; then
        echo "$out"
        echo "FAIL: $(basename "$page") formats with warnings"
        failed=1
    fi
done
exit $failed
