#!/usr/bin/env bash
# The README tried as a new user would, on a clean Debian 12 root: debootstrap's minbase with git
# and ca-certificates, the host's apt sources, and a clone of this checkout. Inside it run the
# README's test command, then its Install recipe (the package built and installed), then the
# installed zelmar on a virtual screen until its splash shows. Must run as root.
#
# The debootstrapped root is kept in $ZELMAR_CI_CACHE (default /var/cache/zelmar-ci) as a tarball
# and unpacked into a scratch folder for each run, so the cache stays clean; it is made anew when
# missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache_dir=${ZELMAR_CI_CACHE:-/var/cache/zelmar-ci}
cache=$cache_dir/bookworm-root.tar
suite=bookworm

say() { echo "clean-root: $*"; }
die() {
    say "FAILED: $*" >&2
    exit 1
}
[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot, mount)"
for tool in debootstrap chroot mount umount git tar; do
    command -v $tool >/dev/null || die "$tool is missing (./tools/bootstrap.sh deps ci)"
done

# The commands, exactly as the README gives them: the test command of the set-up, and the first
# code block of Install (run as root, so without sudo, which a minimal root lacks).
readme=$top/README.md
test_cmd='./tools/bootstrap.sh test'
grep -qxF "    $test_cmd" "$readme" || die "the README no longer gives '$test_cmd'"
install_block=$(awk '/^## /{ on = ($0 == "## Install") } on && /^    /{ print; got = 1; next }
                     got && NF { exit }' "$readme" | sed 's/^    //; s/^sudo //')
[ -n "$install_block" ] || die "no command block under the README's Install"

# The host's Debian mirror, from its deb822 sources or its one-line sources.
mirror=$(awk '/^URIs:/ { u = $2 } /^Suites:/ && u ~ /debian\/?$/ { print u; exit }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 ~ /debian\/?$/ { print $2; exit }' \
    /etc/apt/sources.list 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}

scratch=$(mktemp -d /var/tmp/zelmar-clean-root.XXXXXX)
root=$scratch/root
mounted=()

cleanup() {
    local rc=$? pid i
    # Whatever was started inside the root (a daemon a package started, a stuck test) ends first,
    # each by its id, so that nothing holds the mounts.
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
    done
    sleep 0.5
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || say "cannot unmount ${mounted[i]}"
    done
    if grep -qF " $root/" /proc/self/mounts; then
        say "something is still mounted under $root; left in place"
    else
        rm -rf --one-file-system "$scratch"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { date +%s; }
t0=$(now)

mkdir -p "$root"
if [ -f "$cache" ]; then
    say "unpacking the cached root $cache"
    tar -C "$root" -xf "$cache" || die "cannot unpack $cache (remove it to make it anew)"
else
    say "debootstrap $suite from $mirror"
    if ! debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$root" "$mirror" \
        >"$scratch/debootstrap.log" 2>&1; then
        tail -20 "$scratch/debootstrap.log" >&2
        die "debootstrap failed (is $mirror reachable?)"
    fi
    mkdir -p "$cache_dir"
    tar -C "$root" -cf "$cache.tmp" . && mv "$cache.tmp" "$cache"
    say "cached the root in $cache"
fi
t_root=$(now)

# apt as the host has it: its sources (and any keyring they name that the root lacks) and its
# name service. A real fresh install answers apt's question itself; here nobody does.
rm -f "$root/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    cp "$f" "$root$f"
    for key in $(sed -n 's/^Signed-By: *//p; s/.*signed-by=\([^] ]*\).*/\1/p' "$f"); do
        [ -f "$key" ] && [ ! -f "$root$key" ] && mkdir -p "$root$(dirname "$key")" && cp "$key" "$root$key"
    done
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90assume-yes"
# As in any chroot, installed packages do not start their services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"

for m in /proc /dev /dev/pts /sys; do
    mkdir -p "$root$m"
    mount --bind "$m" "$root$m"
    mounted+=("$root$m")
done

# The commit under test, whichever branch the checkout is on.
git clone -q --no-checkout "$top" "$root/root/zelmar"
git -C "$root/root/zelmar" checkout -q "$(git -C "$top" rev-parse HEAD)"

# Runs a script in the root's clone with a plain login environment. In the background and waited
# for, so that a signal to this script reaches its trap at once, not when the step ends.
inside() { # script
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -euo pipefail -c "cd /root/zelmar && $1" </dev/null &
    wait $!
}

say "the README's test command: $test_cmd"
inside "$test_cmd" || die "the README's test command failed"
t_test=$(now)

say "the README's Install: $(tr '\n' ';' <<<"$install_block")"
inside "$install_block" || die "the README's Install recipe failed"
inside 'dpkg-query -W -f="\${Status}" zelmar | grep -q "install ok installed"' ||
    die "the zelmar package is not installed"
t_install=$(now)

say "the installed zelmar until its splash shows"
inside '
    [ "$(command -v zelmar)" = /usr/bin/zelmar ] || { echo "zelmar is not /usr/bin/zelmar"; exit 1; }
    work=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    /usr/bin/zelmar >"$work/zelmar.log" 2>&1 &
    app=$!
    shown=0
    for _ in $(seq 300); do
        if xdotool search --onlyvisible --name "^EtiketkaForm$" >/dev/null 2>&1; then shown=1; break; fi
        kill -0 $app 2>/dev/null || break
        sleep 0.1
    done
    kill $app $xvfb 2>/dev/null || true
    wait $app $xvfb 2>/dev/null || true
    [ $shown = 1 ] || { echo "no splash:"; cat "$work/zelmar.log"; exit 1; }
    rm -rf "$work"
' || die "the installed zelmar showed no splash"
t_end=$(now)

say "passed: root $((t_root - t0)) s, test command $((t_test - t_root)) s," \
    "install $((t_install - t_test)) s, splash $((t_end - t_install)) s, in all $((t_end - t0)) s"
