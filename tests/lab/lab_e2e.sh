#!/usr/bin/env bash
# zelmar-lab as a user meets it on a virtual screen: the focus in the coefficient line, a
# polynomial typed and Enter, Ctrl+Q; the polynomial kept in the user's own settings file; at the
# next start the same analysis, whose hodograph Ctrl+S saves through the file dialog. Then one
# formula in each mode, the mode chosen in the selector with the keyboard. Then a
# degree-40 polynomial on a desktop (window manager and taskbar) of 1024x768 and of 1920x1080:
# the window's frame inside the screen's work area, and a screenshot of each.
#
# usage: lab_e2e.sh <zelmar-lab binary> [folder for the screenshots]
# With ZELMAR_SCREENSHOTS=1 the screenshots go to docs/screenshots/zelmar-lab-<size>.png instead.
# ZELMAR_E2E_DISPLAY=<n> runs the screens on display :n instead of the first free one.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

lab=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../e2e/xvfb_lib.sh
. "$here/../e2e/xvfb_lib.sh"
skip_without Xvfb xdotool xprop xwininfo import openbox tint2

begin_session
shots=${2:-$work}
[ "${ZELMAR_SCREENSHOTS:-}" != 1 ] || shots="$here/../../docs/screenshots"

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$shots/lab_e2e_failure.png" 2>/dev/null || true
    exit 1
}

display=()
[ -z "${ZELMAR_E2E_DISPLAY:-}" ] || display=(":$ZELMAR_E2E_DISPLAY")
start_xvfb "${display[@]}"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
title='^Устойчивость: любая степень$'
conf="$XDG_CONFIG_HOME/zelmar/zelmar-lab.conf"

start_lab() {
    "$lab" >>"$work/lab.log" 2>&1 &
    app=$!
    window=$(wait_window "$title" 30) || fail "no window: $(cat "$work/lab.log")"
    focus_window "$window" || xdotool windowfocus --sync "$window"
    sleep 0.5
}

quit_lab() {
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
    wait_exit "$app" 20
    app=""
    [ "$exit_status" -eq 0 ] || fail "zelmar-lab ended with $exit_status"
}

# Up to the given seconds for a file to hold a line.
wait_line() { # file line seconds
    local deadline=$(($(now_ms) + $3 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        grep -qxF "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Types a polynomial into the line (Ctrl+L goes there and selects what it holds) and waits for
# its analysis: the settings keep a polynomial once it is calculated.
calculate() { # coefficients
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+l
    printf '%s' "$1" | xdotool type --delay 5 --file -
    xdotool key --clearmodifiers Return
    wait_line "$conf" "lastPolynomial=$1" 30 ||
        fail "not calculated: $1; settings: $(cat "$conf" 2>/dev/null)"
}

start_lab
printf '%s' "1 3 7 9 8 4 1" | xdotool type --delay 20 --file -
xdotool key --clearmodifiers Return
# The settings are written as soon as the polynomial is calculated.
wait_line "$conf" 'lastPolynomial=1 3 7 9 8 4 1' 20 ||
    fail "settings hold: $(cat "$conf" 2>/dev/null; find "$work" -name '*.conf')"
quit_lab

start_lab
xdotool key --clearmodifiers ctrl+4
sleep 0.3
dialog=""
for _ in 1 2 3; do
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+s
    dialog=$(wait_window '^Сохранить рисунок$' 5) && break
done
[ -n "$dialog" ] || fail "no save dialog"
# The dialog offers godograf.svg in the home folder; Enter takes it. A busy machine may show the
# dialog before it takes keys, so Enter is pressed again until it is gone.
for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$dialog" key --clearmodifiers Return 2>/dev/null || true
    wait_gone '^Сохранить рисунок$' 3 && break
done
wait_gone '^Сохранить рисунок$' 1 || fail "the save dialog stays"
saved="$HOME/godograf.svg"
# The dialog is gone before the figure is written: wait for the file's closing tag.
for _ in $(seq 100); do
    grep -q '</svg>' "$saved" 2>/dev/null && break
    sleep 0.1
done
[ -s "$saved" ] || fail "no $saved: $(ls -R "$work")"
grep -q '</svg>' "$saved" || fail "$saved is not written whole"
grep -q 'Квадранты: 1 → 2 → 3 → 4 → 1 → 2' "$saved" || fail "the saved hodograph is not the remembered polynomial's"
quit_lab

# The mode selector by the keyboard: Ctrl+J opens it, the entry is the n-th from the top.
choose_mode() { # index
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+j
    sleep 0.3
    xdotool key --clearmodifiers Home
    for _ in $(seq "$1"); do xdotool key --clearmodifiers Down; done
    xdotool key --clearmodifiers Return
    sleep 0.3
}

start_lab
for entry in "1|K/(p(p+2)(p+4))" "1|A p^3 + 2p^2 + p + B" "2|10/(p(p+2)(p+4))" "3|z^2 - z + 1/2"; do
    choose_mode "${entry%%|*}"
    # Kept only once analysed without an error.
    calculate "${entry#*|}"
    grep -qx "lastMode=${entry%%|*}" "$conf" || fail "mode ${entry%%|*} not kept: $(cat "$conf")"
done
# Back to the polynomial mode for the screens below.
choose_mode 0
wait_line "$conf" "lastMode=0" 30 || fail "the polynomial mode is not kept: $(cat "$conf")"
quit_lab

# (p + 1)^40: its minors run up to 235 digits, its hodograph passes 40 quadrants.
degree40="1"
c=1
for k in $(seq 0 39); do
    c=$((c * (40 - k) / (k + 1)))
    degree40="$degree40 $c"
done

# The outer rectangle of the window, frame included: sets FX, FY, FW and FH.
frame_rect() { # id
    local extents l r t b
    screen_rect "$1"
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
    IFS=', ' read -r l r t b <<<"${extents:-0, 0, 0, 0}"
    FX=$((X - l)) FY=$((Y - t)) FW=$((WIDTH + l + r)) FH=$((HEIGHT + t + b))
}
# The work area the window manager leaves beside the taskbar: sets AX, AY, AW and AH.
work_area() {
    IFS=', ' read -r AX AY AW AH _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= *//p')"
}
frame_inside() { # id
    frame_rect "$1" && work_area &&
        [ "$FX" -ge "$AX" ] && [ "$FY" -ge "$AY" ] &&
        [ $((FX + FW)) -le $((AX + AW)) ] && [ $((FY + FH)) -le $((AY + AH)) ]
}

# Ends a process of the session and waits for it.
stop() { # pid
    if kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}

for size in 1024x768 1920x1080; do
    # A screen of this size, with a desktop on it.
    for p in "${helpers[@]}" "$xvfb"; do stop "$p"; done
    helpers=()
    screen_size=$size start_xvfb "${display[@]}"
    start_desktop
    start_lab
    calculate "$degree40"
    # The window fits itself into the work area once the window manager has framed it.
    wait_until 10 frame_inside "$window" ||
        fail "at $size the window's frame ${FW}x${FH}+${FX}+${FY} leaves the work area ${AW}x${AH}+${AX}+${AY}"
    # The minors at the smaller screen, the hodograph and its caption at the larger.
    if [ "$size" = 1024x768 ]; then tab=ctrl+1; else tab=ctrl+4; fi
    xdotool windowfocus --sync "$window" key --clearmodifiers "$tab"
    wait_still "${FW}x${FH}+${FX}+${FY}" 10 || true
    import -window root "$shots/zelmar-lab-$size.png" || fail "no screenshot at $size"
    quit_lab
done
echo "PASS"
