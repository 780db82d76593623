#!/usr/bin/env bash
# session_programs.sh no-display PROGRAM...  |  wayland ZELMAR STARCALC
# (for wayland, ZELMAR is the twin that takes its registry file as first argument)
#  no-display: started where no display can be reached, each program prints one line on stderr
#    naming the display it tried and exits with status 1 (not Qt's abort, 134), nothing on stdout.
#  wayland: in a Wayland session (a headless weston) that also has an X display, with the platform
#    left unchosen, each program opens its window on the X display, where Qt on its own would take
#    Wayland (exits 77 without Xvfb, xdotool or weston).
set -u
mode=$1 zelmar=$2 starcalc=$3

# shellcheck source=../e2e/xvfb_lib.sh
. "$(dirname "$0")/../e2e/xvfb_lib.sh"
begin_session
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# A display number no X server holds, and a runtime folder with no Wayland socket in it. Servers
# that pick their own number take the lowest free one, so one far above them stays free meanwhile.
free=59000
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
mkdir -m 700 "$work/runtime"

run_case() { # program expected-line env-assignment...
    local program=$1 expected=$2 rc
    shift 2
    env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "$@" \
        timeout -k 5 30 "$program" >"$work/out" 2>"$work/err"
    rc=$?
    local name
    name="$(basename "$program") with ${*:-an empty environment}"
    [ $rc -eq 1 ] || fail "$name: exit status $rc, not 1"
    [ ! -s "$work/out" ] || fail "$name: wrote to stdout: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$name: stderr is '$(cat "$work/err")', not '$expected'"
}

case "$mode" in
no-display)
    for program in "${@:2}"; do
        p=$(basename "$program")
        need="$p needs a graphical session"
        run_case "$program" "$p: cannot reach an X display (DISPLAY is not set); $need"
        run_case "$program" "$p: cannot reach the X display \":$free\" (DISPLAY); $need" DISPLAY=":$free"
        run_case "$program" "$p: cannot reach the X display \":$free\" (DISPLAY); $need" \
            DISPLAY=":$free" QT_QPA_PLATFORM=xcb
        run_case "$program" \
            "$p: cannot reach an X display (DISPLAY is not set); $need (under Wayland, through XWayland)" \
            WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland
        run_case "$program" \
            "$p: cannot reach the Wayland display \"wayland-9\" (WAYLAND_DISPLAY); $need" \
            QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9
    done
    ;;
wayland)
    skip_without Xvfb xdotool weston
    start_xvfb
    unset QT_QPA_PLATFORM
    socket=wayland-zelmar-test
    XDG_RUNTIME_DIR="$work/runtime" weston --backend=headless-backend.so --socket=$socket \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    weston=$!
    trap 'kill $weston 2>/dev/null && wait $weston 2>/dev/null; session_cleanup' EXIT
    wait_until 60 test -S "$work/runtime/$socket"
    [ -S "$work/runtime/$socket" ] || {
        echo "FAIL: weston did not start: $(cat "$work/weston.log")"
        exit 1
    }
    for program in "$starcalc" "$zelmar"; do
        args=() title='^Form1$'
        if [ "$program" = "$zelmar" ]; then
            args=("$work/registry.reg") title='^EtiketkaForm$'
        fi
        WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/runtime" \
            "$program" "${args[@]}" >"$work/app.log" 2>&1 &
        app=$!
        if ! wait_window "$title" 60 >/dev/null; then
            fail "$(basename "$program") showed no window on the X display: $(cat "$work/app.log")"
        fi
        kill "$app" 2>/dev/null
        wait "$app" 2>/dev/null
        app=""
    done
    ;;
esac
exit $failed
