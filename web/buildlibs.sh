#!/usr/bin/env bash
# Builds GMP (with gmpxx), MPFR, FLINT and Arb for WebAssembly from Debian's own sources, once,
# into a cache outside the source tree, and prints the folder (its include/ and lib/):
#   ${ZELMAR_WEB_CACHE:-/var/cache/zelmar-web}/<source versions>-em<emscripten>-<recipe>/
# A folder that is already there is reused as it is; the key changes with the Debian versions,
# the emscripten version and this file, so a change to any of them builds anew.
# Only the FLINT and Arb modules that the cores' link pulls in are built (see FLINT_MODULES).
#   --check   only tells: prints the folder and exits 0 when it is built, exits 1 when it is not.
#   ZELMAR_WEB_LIMBS=64|32   GMP's limb width, 64 unless told (see GMP below); part of the name.
#   ZELMAR_WEB_SANITIZE=address   instruments the libraries too, for a page built the same way.
set -euo pipefail
check=${1:-}

cache=${ZELMAR_WEB_CACHE:-/var/cache/zelmar-web}
jobs=${ZELMAR_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
here=$(cd "$(dirname "$0")" && pwd)
# emscripten's optimizer needs Debian's acorn, which the node on PATH may not find by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# The binary packages whose sources are built: their candidate versions name the sources.
declare -A binary=([gmp]=libgmp-dev [mpfr4]=libmpfr-dev [flint]=libflint-dev
    [flint-arb]=libflint-arb-dev)
declare -A version
key=""
for src in gmp mpfr4 flint flint-arb; do
    info=$(apt-cache show --no-all-versions "${binary[$src]}" 2>/dev/null) || {
        echo "$0: apt-cache knows no ${binary[$src]}; run apt-get update" >&2
        exit 1
    }
    v=$(sed -n "s/^Source: $src (\(.*\))$/\1/p" <<<"$info")
    [ -n "$v" ] || v=$(sed -n 's/^Version: //p' <<<"$info")
    version[$src]=$v
    key+="$src-${v#*:}_"
done
em=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
recipe=$(sha256sum "$0" | cut -c1-8)
limbs=${ZELMAR_WEB_LIMBS:-64}
case $limbs in
32 | 64) ;;
*)
    echo "$0: ZELMAR_WEB_LIMBS is 32 or 64, not $limbs" >&2
    exit 1
    ;;
esac
key+="em$em-$recipe-l$limbs${ZELMAR_WEB_ALL_MODULES:+-all}${ZELMAR_WEB_SANITIZE:+-san-$ZELMAR_WEB_SANITIZE}"
out=$cache/$key
if [ -f "$out/.done" ]; then
    echo "$out"
    exit 0
fi
[ "$check" != --check ] || exit 1

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$out/.done" ]; then
    echo "$out"
    exit 0
fi

work=$(mktemp -d "$cache/.build.XXXXXX")
trap '[ -n "${ZELMAR_WEB_KEEP:-}" ] || rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix" "$work/src"
log=$work/log
step() {
    echo "== $1 ($(date +%T))" >&2
}
quiet() {
    "$@" >>"$log" 2>&1 || {
        tail -n 60 "$log" >&2
        echo "$0: failed: $*" >&2
        exit 1
    }
}

step "sources"
# A private apt configuration that lists only the sources of the system's own Debian archive.
apt=$work/apt
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
: >"$apt/sources.list"
uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
cat >"$apt/sources.list.d/src.sources" <<EOF
Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
aptopts=(-o "Dir::Etc::SourceParts=$apt/sources.list.d" -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoDropPrivs=true")
quiet apt-get "${aptopts[@]}" update
specs=()
for src in gmp mpfr4 flint flint-arb; do specs+=("$src=${version[$src]}"); done
(cd "$work/src" && quiet apt-get "${aptopts[@]}" source --download-only "${specs[@]}")
for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && quiet dpkg-source --no-check -x "$dsc")
done
srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

export CFLAGS="-O2" CXXFLAGS="-O2"
if [ -n "${ZELMAR_WEB_SANITIZE:-}" ]; then
    CFLAGS="-O1 -g -fsanitize=$ZELMAR_WEB_SANITIZE" CXXFLAGS=$CFLAGS
    export LDFLAGS="-fsanitize=$ZELMAR_WEB_SANITIZE"
fi

step "GMP"
cd "$(srcdir gmp)"
# Debian's tree drops the manual, which the shipped configure still lists.
mkdir -p doc && printf 'all:\ninstall:\n.PHONY: all install\n' >doc/Makefile.in
# configure cannot tell the double format from a WebAssembly object (it is IEEE, little endian);
# GMP's conversions from double then take a slower generic path.
# 64-bit limbs: WebAssembly's i64 operations are native, though long and pointers stay 32-bit (the
# layout of 64-bit Windows, which GMP supports as a choice of its generic C code). The analysis is
# about a third faster than with 32-bit limbs, and FLINT's fmpz keeps 62 bits inline, not 30.
gmplimb=()
[ "$limbs" = 32 ] || gmplimb=(limb=longlong)
quiet env "${gmplimb[@]}" gmp_cv_c_double_format="IEEE little endian" \
    emconfigure ./configure --host=none --disable-assembly --enable-cxx --disable-shared \
    --enable-static --prefix="$prefix"
quiet emmake make -j"$jobs"
quiet emmake make install

step "MPFR"
cd "$(srcdir mpfr4)"
quiet emconfigure ./configure --host=none --disable-shared --enable-static \
    --with-gmp="$prefix" --prefix="$prefix"
quiet emmake make -j"$jobs" -C src
quiet emmake make -C src install

# The modules the cores need, with all that those call in turn, found by following the undefined
# symbols of the cores' objects through the full libraries' objects (web/tools/modules.py looks
# again); a few neighbours the cores are likely to call next are added.
FLINT_MODULES="ulong_extras long_extras perm fmpz fmpz_vec fmpz_poly fmpz_poly_factor fmpz_factor
fmpz_mat fmpz_lll fmpz_poly_mat fmpq fmpq_vec fmpq_mat fmpq_poly nmod_vec nmod_poly
nmod_poly_factor nmod_mat mpn_extras fft fmpz_mod fmpz_mod_vec fmpz_mod_poly d_vec d_mat
double_extras mpf_vec mpf_mat mpfr_vec mpfr_mat thread_pool thread_support"
ARB_MODULES="mag arf arb acb arb_poly acb_poly arb_fmpz_poly fmpz_extras fmpzi hypgeom"
[ -z "${ZELMAR_WEB_ALL_MODULES:-}" ] || FLINT_MODULES="" ARB_MODULES=""

step "FLINT"
cd "$(srcdir flint)"
# The counts of leading and trailing zeros from the compiler's builtins (one instruction here).
sed -i 's/^#if (defined (__mips__) || defined (__arm__) || defined (__arm64__))$/#if (defined (__mips__) || defined (__arm__) || defined (__arm64__) || defined (__wasm__))/' longlong.h
grep -q 'defined (__wasm__)' longlong.h
if [ "$limbs" = 64 ]; then
    # FLINT keys its 64-bit words beside a 32-bit long to 64-bit Windows and MIPS n32 only.
    sed -i 's/defined(_WIN64) || defined(__mips64)/& || defined(_LONG_LONG_LIMB)/' flint.h \
        fmpz/get_mpfr.c fmpz/popcnt.c fmpz/fits_si.c
    grep -q 'defined(__mips64) || defined(_LONG_LONG_LIMB)' flint.h
    # That file asks before it includes gmp.h, which defines _LONG_LONG_LIMB; mpfr_set_sj needs it.
    sed -i '1i #include <stdint.h>' fmpz/get_mpfr.c
    # The FFT's tuning follows the limb, not the pointer.
    cp fft_tuning64.in fft_tuning32.in
    # A few buffers of slong or fmpz entries are sized as pointers (Karatsuba's fmpz_poly product,
    # the mpoly heaps): the same size only where pointers are as wide as limbs, half here.
    sized='(\((slong|fmpz) \*\) *[A-Za-z_]+ *\([^;]*sizeof *\() *[a-z_]+ *\* *\)'
    grep -rlE --include='*.c' "$sized" . | xargs sed -i -E "s/$sized/\1\2)/"
    grep -q 'flint_calloc(4 \* length, sizeof(fmpz))' fmpz_poly/mul_karatsuba.c
fi
if [ -n "$FLINT_MODULES" ]; then
    sed -i '/^set(TEMPLATE_DIRS/i if(DEFINED FLINT_ONLY)\n  set(BUILD_DIRS ${FLINT_ONLY})\nendif()' CMakeLists.txt
fi
mkdir -p build && cd build
quiet emcmake cmake .. -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF -DWITH_NTL=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DGMP_INCLUDE_DIRS="$prefix/include" \
    -DGMP_LIBRARIES="$prefix/lib/libgmp.a" -DMPFR_INCLUDE_DIRS="$prefix/include" \
    -DMPFR_LIBRARIES="$prefix/lib/libmpfr.a" ${FLINT_MODULES:+"-DFLINT_ONLY=${FLINT_MODULES//[[:space:]]/;}"}
quiet ninja -j"$jobs" flint
quiet ninja install

step "Arb"
cd "$(srcdir flint-arb)"
if [ -n "$ARB_MODULES" ]; then
    # Only the first loop (the sources) takes the short list; the headers stay whole.
    awk '/^foreach \(FOLDER \$\{FOLDERS\}\)$/ && !done {
            print "if(DEFINED ARB_ONLY)\n  set(FOLDERS_BUILT ${ARB_ONLY})\nelse()\n  set(FOLDERS_BUILT ${FOLDERS})\nendif()"
            sub(/FOLDERS/, "FOLDERS_BUILT"); done = 1 } { print }' \
        CMakeLists.txt >CMakeLists.txt.new && mv CMakeLists.txt.new CMakeLists.txt
fi
mkdir -p build && cd build
quiet emcmake cmake .. -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DMPIR_LIBRARY="$prefix/lib/libgmp.a" -DMPIR_INCLUDE_DIR="$prefix/include" \
    -DMPFR_LIBRARY="$prefix/lib/libmpfr.a" -DMPFR_INCLUDE_DIR="$prefix/include" \
    -DFLINT2_LIBRARY="$prefix/lib/libflint.a" -DFLINT2_INCLUDE_DIR="$prefix/include" \
    ${ARB_MODULES:+"-DARB_ONLY=${ARB_MODULES//[[:space:]]/;}"}
quiet ninja -j"$jobs" arb
quiet ninja install

step "done"
# The pkg-config and libtool files name the folder they were installed to.
sed -i "s|$prefix|$out|g" "$prefix"/lib/pkgconfig/*.pc "$prefix"/lib/*.la
for src in gmp mpfr4 flint flint-arb; do echo "$src ${version[$src]}"; done >"$prefix/VERSIONS"
rm -rf "$out"
mv "$prefix" "$out"
touch "$out/.done"
echo "$out"
