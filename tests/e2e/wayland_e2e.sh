#!/usr/bin/env bash
# zelmar in a Wayland session (a headless weston with XWayland) where the user has chosen no Qt
# platform: the program takes the X11 one through XWayland by itself, so the splash and the menu
# appear on the X side with their sizes and shapes, and the main window does not show.
#
# usage: wayland_e2e.sh <zelmar_store binary> <work folder>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
out=$2

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without weston Xwayland xdotool xwininfo import
[ -f /usr/lib/x86_64-linux-gnu/libweston-10/headless-backend.so ] ||
    ls /usr/lib/*/libweston-*/headless-backend.so >/dev/null 2>&1 ||
    { echo "SKIP: weston has no headless backend"; exit 77; }

begin_session

fail() {
    echo "FAIL: $*"
    [ ! -f "$work/weston.log" ] || tail -20 "$work/weston.log"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/wayland_e2e_failure.png" 2>/dev/null || true
    exit 1
}

# The session: a compositor of our own with its socket in a private runtime folder; XWayland
# starts when the first X client connects.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=wayland-zelmar-$$
# A screen of a common desktop size, on which every layout fits.
weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1920 --height=1080 \
    --idle-time=0 --log="$work/weston.log" >"$work/weston.out" 2>&1 &
helpers+=($!)
deadline=$(($(now_ms) + 15000))
until grep -q 'xserver listening on display' "$work/weston.log" 2>/dev/null &&
    [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "weston did not start: $(cat "$work/weston.out")"
    sleep 0.1
done
export DISPLAY
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | tail -1)
export WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM

store="$work/registry.reg"
seed_store "$store" PECH=0 nolekran=5
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!

# The splash is an X window, unshaped, during the hold.
splash=$(wait_window '^EtiketkaForm$' 30) ||
    fail "no splash on the X side (the program took the Wayland platform?): $(cat "$work/zelmar.log")"
info=$(xwininfo -id "$splash")
grep -q 'Width: 919' <<<"$info" && grep -q 'Height: 447' <<<"$info" ||
    fail "the splash is not 919x447: $info"

# The menu of layout 6, cut to its star.
menu=$(wait_window '^Какой критерий нужен$' 30) || fail "no menu on the X side"
sleep 1
xwininfo -id "$menu" -shape | grep 'Window shape extents: *976x935+0+0' >/dev/null ||
    fail "the menu is not cut to its outline: $(xwininfo -id "$menu" -shape | grep -i extents)"
# Where the menu stands is left to weston's own window manager, which now and then places X
# windows by itself; the desktop stage checks the places under a window manager that honours them.
if id=$(xdotool search --onlyvisible --name '^mainForm$' 2>/dev/null | sed -n 1p) && [ -n "$id" ]; then
    screen_rect "$id"
    [ "$X" -ge 1920 ] || fail "the main window shows at $X,$Y"
fi
kill -0 "$app" 2>/dev/null || fail "zelmar ended early: $(cat "$work/zelmar.log")"

# Alt+C on the menu's close button ends the run.
xdotool key --window "$menu" --clearmodifiers alt+c 2>/dev/null || true
deadline=$(($(now_ms) + 5000))
while kill -0 "$app" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
    # XWayland may not pass synthetic keys on; the run is ended from outside then.
    kill "$app"
fi
wait "$app" 2>/dev/null || true
app=""

echo "PASS: in a Wayland session the splash and the shaped menu appear through XWayland"
