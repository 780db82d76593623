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

# Up to the given seconds for a file to hold a line.
wait_line() { # file line seconds
    local deadline=$(($(now_ms) + $3 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        grep -qxF "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

start_lab
printf '%s' "1 3 7 9 8 4 1" | xdotool type --delay 20 --file -
xdotool key --clearmodifiers Return
# The settings are written as soon as the polynomial is calculated.
conf="$XDG_CONFIG_HOME/zelmar/zelmar-lab.conf"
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
echo "PASS"
