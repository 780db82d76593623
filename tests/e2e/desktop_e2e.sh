#!/usr/bin/env bash
# zelmar on a desktop with a window manager (openbox) and a taskbar (tint2): the splash and the
# main window never get a taskbar entry and are never pulled on screen, the windows stand where
# they are placed, carry the program's icon, are dragged by their captions, and the window
# manager's close request (Alt+F4) closes a calculator, the screen settings and the menu as their
# own buttons do: the settings storing the choice, the menu with its end-of-run writes.
#
# usage: desktop_e2e.sh <zelmar_store binary> <work folder>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
out=$2

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without Xvfb xdotool xprop xwininfo openbox tint2 iconv import

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/desktop_e2e_failure.png" 2>/dev/null || true
    exit 1
}

start_xvfb
start_desktop

# A window of the program must carry an icon of its own, not the desktop's generic one.
expect_icon() { # id what
    # xprop draws an icon it can read, or lists its numbers: width and height first.
    local icon
    icon=$(xprop -id "$1" _NET_WM_ICON | head -3)
    grep -Eq 'Icon \(([0-9]+) x \1\)|= [1-9][0-9]*, [1-9]' <<<"$icon" || fail "$2 has no icon of its own"
}

# A helper window of the program (looked up by its exact name) has no taskbar or pager entry.
expect_off_taskbar() { # name what
    local id
    for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
        if has_taskbar_entry "$id"; then fail "$2 has a taskbar entry"; fi
        if managed_windows | grep -qx "$id"; then
            xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER ||
                fail "$2 is not kept off the pager"
        fi
    done
}

# The main window may exist, but off the taskbar and, if it is mapped at all, wholly beyond the
# screen.
expect_main_window_hidden() {
    local id
    expect_off_taskbar mainForm "the main window"
    for id in $(xdotool search --name '^mainForm$' 2>/dev/null); do
        if xwininfo -id "$id" | grep -q 'IsViewable'; then
            screen_rect "$id"
            [ "$X" -ge 1280 ] || [ $((X + WIDTH)) -le 0 ] || [ "$Y" -ge 1024 ] ||
                fail "the main window is on screen at $X,$Y"
        fi
    done
}

expect_at() { # id x y what
    screen_rect "$1"
    [ "$X,$Y" = "$2,$3" ] || fail "$4 stands at $X,$Y, expected $2,$3"
}

store="$work/registry.reg"
seed_store "$store" PECH=0 nolekran=0
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!

# The splash, where it is placed, with the program's icon and no taskbar entry.
splash=$(wait_window '^EtiketkaForm$' 20) || fail "no splash"
sleep 0.5
expect_at "$splash" 192 114 "the splash"
expect_icon "$splash" "the splash"
expect_off_taskbar EtiketkaForm "the splash"

menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 30) || fail "no menu"
sleep 1
expect_at "$menu" 203 124 "the menu"
xwininfo -id "$menu" -shape | grep -q 'Window shape extents: *500x60+0+0' ||
    fail "the menu lost its outline: $(xwininfo -id "$menu" -shape | grep -i extents)"
expect_icon "$menu" "the menu"
has_taskbar_entry "$menu" || fail "the menu has no taskbar entry"
expect_main_window_hidden
expect_off_taskbar EtiketkaForm "the splash"

# Dragged by its caption, the menu follows the pointer.
xdotool mousemove $((203 + 60)) $((124 + 10)) mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove $((203 + 60 + step * 20)) $((124 + 10 + step * 15))
    sleep 0.1
done
# The window manager follows the pointer in its own time: the release waits for the last move.
sleep 0.3
xdotool mouseup 1
sleep 0.5
expect_at "$menu" $((203 + 120)) $((124 + 90)) "the menu after its caption was dragged"

# "Гурвиц_3" (client 56,0) opens the calculator at its place; Alt+F4 closes it as "Close" does.
window_x=$((203 + 120)) window_y=$((124 + 90))
xdotool mousemove $((window_x + 3 + 56 + 37)) $((window_y + 22 + 12)) click 1
calc=$(wait_window 'Критерий Гурвица 3 степени' 10) || fail "the Hurwitz-3 window did not open"
sleep 0.5
expect_at "$calc" 194 110 "the Hurwitz-3 window"
expect_icon "$calc" "the Hurwitz-3 window"
focus_window "$calc" || fail "the Hurwitz-3 window does not get the keyboard"
xdotool key --clearmodifiers alt+F4
wait_gone 'Критерий Гурвица 3 степени' 10 || fail "Alt+F4 did not close the Hurwitz-3 window"
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back after Alt+F4"
kill -0 "$app" 2>/dev/null || fail "Alt+F4 on the calculator ended the program"
expect_main_window_hidden

store_text() { iconv -f UTF-16LE -t UTF-8 "$store" | tr -d '\r'; }

# "Настройка экрана" (client 296,0): the focus on the stored "Простой  Экран", four steps down
# choose "Звезда 2", and Alt+F4 stores it as the check mark does.
xdotool mousemove $((window_x + 3 + 296 + 50)) $((window_y + 22 + 12)) click 1
nekran=$(wait_window '^Настройка экрана$' 10) || fail "the screen settings did not open"
sleep 0.5
focus_window "$nekran" || fail "the screen settings do not get the keyboard"
xdotool key --clearmodifiers --delay 60 Down Down Down Down
sleep 0.3
xdotool key --clearmodifiers alt+F4
wait_gone '^Настройка экрана$' 10 || fail "Alt+F4 did not close the screen settings"
grep -q '^"nolekran"=dword:00000004$' <<<"$(store_text)" ||
    fail "Alt+F4 did not store the choice: $(store_text)"
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back from the screen settings"

# Alt+F4 on the menu ends the run as its close button does: the entry kind set in this run is
# written back over what the store holds meanwhile.
seed_store "$store" PECH=0 nolekran=3
sleep 0.3
focus_window "$menu" || fail "the menu does not get the keyboard"
xdotool key --clearmodifiers alt+F4
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "exit code $status after Alt+F4: $(cat "$work/zelmar.log")"
grep -q '^"nolekran"=dword:00000004$' <<<"$(store_text)" ||
    fail "the entry kind was not written back at the end: $(store_text)"

echo "PASS: no taskbar entry for the helper windows, places, icons, caption drag, Alt+F4 on a calculator, the screen settings and the menu"
