#!/usr/bin/env bash
# check_install.sh CMAKE BUILD_DIR REGISTRY_DIR
# Installs the built tree twice and checks what lands where:
#  - staged under DESTDIR with the package's prefix /usr, as CPack does: both programs, their
#    desktop entries whose Exec and Icon name what was installed, the 48x48 PNG and scalable SVG
#    icons in hicolor, and the settings folder at its compiled-in path with rwxr-xr-x;
#  - into a plain prefix without DESTDIR: it succeeds and leaves the settings folder alone.
set -u
cmake=$1 build=$2 registry=$3

for f in "$build/bin/zelmar" "$build/bin/starcalc"; do
    if [ ! -x "$f" ]; then
        echo "SKIP: $f is not built"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >"$work/staged.log" 2>&1; then
    cat "$work/staged.log"
    fail "the staged install failed"
fi
root=$work/stage
apps=$root/usr/share/applications
icons=$root/usr/share/icons/hicolor

for app in zelmar starcalc; do
    [ -x "$root/usr/bin/$app" ] || fail "/usr/bin/$app is missing or not executable"
    entry=$apps/$app.desktop
    if [ ! -f "$entry" ]; then
        fail "$entry is missing"
        continue
    fi
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_cmd" ] || fail "$app.desktop starts '$exec_cmd', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    png=$icons/48x48/apps/$icon.png
    svg=$icons/scalable/apps/$icon.svg
    if [ ! -f "$png" ]; then
        fail "$app.desktop names icon '$icon', but $png is missing"
    else
        # The PNG signature, then IHDR's width and height as big-endian 32-bit numbers.
        sig=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
        size=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' \n' ' ')
        [ "$sig" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
        [ "$size" = " 0 0 0 48 0 0 0 48 " ] || fail "$png is not 48x48 (IHDR bytes:$size)"
    fi
    if [ ! -f "$svg" ]; then
        fail "$app.desktop names icon '$icon', but $svg is missing"
    else
        grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "$svg is not an SVG"
    fi
done

dir=$root$registry
if [ ! -d "$dir" ]; then
    fail "the settings folder $registry was not made under DESTDIR"
else
    mode=$(stat -c %a "$dir")
    [ "$mode" = 755 ] || fail "the settings folder has mode $mode, not 755"
    [ -z "$(ls -A "$dir")" ] || fail "the settings folder is not empty: $(ls -A "$dir")"
fi

# A plain prefix must succeed without rights on the real settings folder, and must not make it
# inside the prefix either: the programs would never look there.
if ! "$cmake" --install "$build" --prefix "$work/prefix" >"$work/prefix.log" 2>&1; then
    cat "$work/prefix.log"
    fail "the install into a prefix failed"
fi
[ -x "$work/prefix/bin/zelmar" ] || fail "the install into a prefix has no bin/zelmar"
[ ! -e "$work/prefix$registry" ] || fail "the install into a prefix made $work/prefix$registry"
grep -q "Skipping the settings folder $registry" "$work/prefix.log" ||
    fail "the install into a prefix did not say it left the settings folder out"

if [ $failed -ne 0 ]; then
    echo "--- staged install:"
    cat "$work/staged.log"
fi
exit $failed
