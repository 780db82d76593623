#!/usr/bin/env bash
# zelmar-lab as a user meets it on a virtual screen: the focus in the coefficient line, a
# polynomial typed and Enter, Ctrl+Q; the polynomial kept in the user's own settings file; at the
# next start the same analysis, whose hodograph Ctrl+S saves through the file dialog.
#
# usage: lab_e2e.sh <zelmar-lab binary>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

lab=$1

# shellcheck source-path=SCRIPTDIR source=../e2e/xvfb_lib.sh
. "$(dirname "$0")/../e2e/xvfb_lib.sh"
skip_without Xvfb xdotool

begin_session

fail() {
    echo "FAIL: $*"
    exit 1
}

start_xvfb
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
title='^Устойчивость: любая степень$'

start_lab() {
    "$lab" >>"$work/lab.log" 2>&1 &
    app=$!
    window=$(wait_window "$title" 30) || fail "no window: $(cat "$work/lab.log")"
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

quit_lab() {
    xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+q
    wait_exit "$app" 20
    app=""
    [ "$exit_status" -eq 0 ] || fail "zelmar-lab ended with $exit_status"
}

start_lab
printf '%s' "1 3 7 9 8 4 1" | xdotool type --delay 20 --file -
xdotool key --clearmodifiers Return
sleep 0.5
quit_lab

conf="$XDG_CONFIG_HOME/zelmar/zelmar-lab.conf"
[ -f "$conf" ] || fail "no settings file at $conf: $(find "$work" -name '*.conf')"
grep -qx 'lastPolynomial=1 3 7 9 8 4 1' "$conf" || fail "settings hold: $(cat "$conf")"

start_lab
xdotool key --clearmodifiers ctrl+4
sleep 0.3
xdotool key --clearmodifiers ctrl+s
dialog=$(wait_window '^Сохранить рисунок$' 10) || fail "no save dialog"
xdotool windowfocus --sync "$dialog"
sleep 0.3
saved="$work/godograf-e2e"
xdotool key --clearmodifiers ctrl+a
printf '%s' "$saved" | xdotool type --delay 10 --file -
xdotool key --clearmodifiers Return
wait_gone '^Сохранить рисунок$' 10 || fail "the save dialog stays"
# The extension comes from the chosen type, SVG at first.
[ -s "$saved.svg" ] || fail "no $saved.svg"
grep -q 'Квадранты: 1 → 2 → 3 → 4 → 1 → 2' "$saved.svg" || fail "the saved hodograph is not the remembered polynomial's"
quit_lab
echo "PASS"
