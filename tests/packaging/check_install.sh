#!/usr/bin/env bash
# check_install.sh CMAKE BUILD_DIR REGISTRY_DIR VERSION HAVE_LAB HAVE_CLI
# Installs the built tree twice and checks what lands where:
#  - staged under DESTDIR with the package's prefix /usr, as CPack does: the programs, their
#    desktop entries whose Exec and Icon name what was installed, hicolor PNG icons at every size
#    and the scalable SVG, AppStream metainfo that launches the installed entry and names this
#    version, a manual page per program, the copyright file and the changelog of this version, and
#    the settings folder at its compiled-in path with rwxr-xr-x;
#  - into a plain prefix without DESTDIR: it succeeds and leaves the settings folder alone.
# zelmar-lab and zelmar-cli are expected exactly when the build has them (HAVE_LAB, HAVE_CLI: 1/0).
set -u
cmake=$1 build=$2 registry=$3 version=$4 haveLab=$5 haveCli=$6

desktopApps=(zelmar starcalc)
programs=(zelmar starcalc)
[ "$haveLab" = 1 ] && desktopApps+=(zelmar-lab) && programs+=(zelmar-lab)
[ "$haveCli" = 1 ] && programs+=(zelmar-cli)

for p in "${programs[@]}"; do
    if [ ! -x "$build/bin/$p" ]; then
        echo "SKIP: $build/bin/$p is not built"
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
share=$root/usr/share
icons=$share/icons/hicolor

# A PNG's signature, then IHDR's width and height as big-endian 32-bit numbers.
check_png() { # file size
    local sig dims be
    sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    dims=$(od -An -tu1 -j16 -N8 "$1" | tr -s ' \n' ' ')
    be="$(($2 >> 24 & 255)) $(($2 >> 16 & 255)) $(($2 >> 8 & 255)) $(($2 & 255))"
    [ "$sig" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"
    [ "$dims" = " $be $be " ] || fail "$1 is not ${2}x$2 (IHDR bytes:$dims)"
}

for app in "${desktopApps[@]}"; do
    entry=$share/applications/$app.desktop
    if [ ! -f "$entry" ]; then
        fail "$entry is missing"
        continue
    fi
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_cmd" ] || fail "$app.desktop starts '$exec_cmd', which is not installed"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in 16 22 24 32 48 64 128 256; do
        png=$icons/${size}x$size/apps/$icon.png
        if [ -f "$png" ]; then
            check_png "$png" "$size"
        else
            fail "$app.desktop names icon '$icon', but $png is missing"
        fi
    done
    svg=$icons/scalable/apps/$icon.svg
    if [ ! -f "$svg" ]; then
        fail "$app.desktop names icon '$icon', but $svg is missing"
    else
        grep -q '<svg[^>]*xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "$svg is not an SVG"
    fi

    meta=$(grep -l "<launchable type=\"desktop-id\">$app.desktop</launchable>" \
        "$share"/metainfo/*.metainfo.xml 2>/dev/null)
    if [ "$(wc -w <<<"$meta")" -ne 1 ]; then
        fail "not one metainfo file launches $app.desktop: ${meta:-none}"
    else
        grep -q "<binary>$exec_cmd</binary>" "$meta" || fail "$meta does not provide $exec_cmd"
        newest=$(grep -o '<release version="[^"]*"' "$meta" | head -1 | cut -d'"' -f2)
        [ "$newest" = "$version" ] || fail "$meta: newest release is '$newest', not $version"
    fi
done

for p in "${programs[@]}"; do
    [ -x "$root/usr/bin/$p" ] || fail "/usr/bin/$p is missing or not executable"
    page=$share/man/man1/$p.1.gz
    if [ ! -f "$page" ]; then
        fail "no manual page $page"
    else
        title=$(gzip -dc "$page" | sed -n 's/^\.TH \([^ ]*\) 1 .*/\1/p')
        [ "$title" = "${p^^}" ] || fail "$page is titled '$title', not ${p^^}"
        gzip -dc "$page" | grep -q "\"zelmar $version\"" || fail "$page does not name version $version"
    fi
done
# Nothing for a program the build does not have.
for optional in zelmar-lab zelmar-cli; do
    [[ " ${programs[*]} " == *" $optional "* ]] && continue
    found=$(find "$root" -name "$optional*" -o -name "*${optional/-/_}*" | head -3)
    [ -z "$found" ] || fail "$optional is not built, yet the install holds $found"
done

doc=$share/doc/zelmar
if [ ! -f "$doc/copyright" ]; then
    fail "no $doc/copyright"
else
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
        fail "the copyright file is not machine-readable"
    grep -q '^License: GPL-3+$' "$doc/copyright" || fail "the copyright file names no GPL-3+ licence"
fi
if [ ! -f "$doc/changelog.gz" ]; then
    fail "no $doc/changelog.gz"
else
    top=$(gzip -dc "$doc/changelog.gz" | head -1)
    [[ "$top" == "zelmar ($version) "* ]] || fail "the changelog starts '$top', not with version $version"
fi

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
