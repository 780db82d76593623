#!/usr/bin/env bash
# check_deb.sh CPACK BUILD_DIR VERSION REGISTRY_DIR HAVE_LAB HAVE_CLI
# Builds the .deb from the built tree, under a umask that would leave folders private, and reads
# it back: its control fields, Depends joining the fonts to what dpkg-shlibdeps derived, every
# entry owned by root with folders rwxr-xr-x, the programs with their manual pages, the copyright
# file and changelog, and the empty settings folder. zelmar-lab and zelmar-cli are expected exactly
# when the build has them (HAVE_LAB, HAVE_CLI: 1/0).
set -u
cpack=$1 build=$2 version=$3 registry=$4 haveLab=$5 haveCli=$6
programs=(zelmar starcalc)
[ "$haveLab" = 1 ] && programs+=(zelmar-lab)
[ "$haveCli" = 1 ] && programs+=(zelmar-cli)

for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install dpkg-dev)"
        exit 77
    fi
done
for p in "${programs[@]}"; do
    f=$build/bin/$p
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

if ! (umask 077 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack failed"
    exit 1
fi
deb=$work/zelmar_${version}_amd64.deb
if [ ! -f "$deb" ]; then
    ls "$work"
    echo "FAIL: no $deb"
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zelmar ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = education ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
echo "Depends: $depends"
grep -q 'fonts-liberation | fonts-dejavu-core' <<<"$depends" || fail "Depends lacks the fonts"
names=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    grep -Fxq "$lib" <<<"$names" || fail "Depends lacks $lib (shlibdeps)"
done

# Columns of a listing: mode, owner/group, size, date, time, path.
dpkg-deb -c "$deb" >"$work/contents"
awk '$2 != "root/root" { print "FAIL: not owned by root: " $6 }' "$work/contents" | grep . && failed=1
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: folder " $6 " is " $1 }' "$work/contents" | grep . && failed=1
has() { awk -v m="$1" -v p="$2" '$1 == m && $6 == p { found = 1 } END { exit !found }' "$work/contents"; }
for p in "${programs[@]}"; do
    has -rwxr-xr-x "./usr/bin/$p" || fail "no executable ./usr/bin/$p"
    has -rw-r--r-- "./usr/share/man/man1/$p.1.gz" || fail "no manual page of $p"
done
for app in zelmar starcalc zelmar-lab; do
    [ $app != zelmar-lab ] || [ "$haveLab" = 1 ] || continue
    has -rw-r--r-- "./usr/share/applications/$app.desktop" || fail "no $app.desktop"
    has -rw-r--r-- "./usr/share/icons/hicolor/256x256/apps/$app.png" || fail "no 256x256 icon of $app"
done
[ "$haveCli" = 1 ] || ! grep -q 'zelmar-cli' "$work/contents" || fail "zelmar-cli is not built, yet packed"
[ "$haveLab" = 1 ] || ! grep -q 'zelmar-lab' "$work/contents" || fail "zelmar-lab is not built, yet packed"
has -rw-r--r-- ./usr/share/doc/zelmar/copyright || fail "no copyright file"
has -rw-r--r-- ./usr/share/doc/zelmar/changelog.gz || fail "no changelog"
has drwxr-xr-x ".$registry/" || fail "no settings folder .$registry/"
awk -v d=".$registry/" 'index($6, d) == 1 && $6 != d { print "FAIL: the settings folder holds " $6 }' \
    "$work/contents" | grep . && failed=1

if [ $failed -ne 0 ]; then
    cat "$work/contents"
fi
exit $failed
