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
    icon=$(xprop -id "$1" _NET_WM_ICON | sed -n 1,3p)
    grep -Eq 'Icon \(([0-9]+) x \1\)|= [1-9][0-9]*, [1-9]' <<<"$icon" || fail "$2 has no icon of its own"
}

# A helper window of the program (looked up by its exact name) has no taskbar or pager entry.
expect_off_taskbar() { # name what
    local id
    for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
        if has_taskbar_entry "$id"; then fail "$2 has a taskbar entry"; fi
        if managed_windows | grep -x "$id" >/dev/null; then
            xprop -id "$id" _NET_WM_STATE | grep _NET_WM_STATE_SKIP_PAGER >/dev/null ||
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
        if xwininfo -id "$id" | grep 'IsViewable' >/dev/null; then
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
# The window manager places a window some time after it is mapped.
wait_until 10 window_at "$splash" 192 114 || true
expect_at "$splash" 192 114 "the splash"
expect_icon "$splash" "the splash"
expect_off_taskbar EtiketkaForm "the splash"

menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 30) || fail "no menu"
wait_until 10 window_at "$menu" 203 124 || true
expect_at "$menu" 203 124 "the menu"
xwininfo -id "$menu" -shape | grep 'Window shape extents: *500x60+0+0' >/dev/null ||
    fail "the menu lost its outline: $(xwininfo -id "$menu" -shape | grep -i extents)"
expect_icon "$menu" "the menu"
has_taskbar_entry "$menu" || fail "the menu has no taskbar entry"
expect_main_window_hidden
expect_off_taskbar EtiketkaForm "the splash"

# Dragged by its caption, the menu follows the pointer. The window manager follows it in its own
# time: each step waits until the window has caught up, a step it missed is moved again, and the
# button is released only once the window stands at the last one. A move the window manager
# anchored late (the press reached the program after the pointer had left it, as on a busy
# machine) is put back and dragged again.
drag_steps() { # id grab-x grab-y (on the screen) step-x step-y steps
    local id=$1 px=$2 py=$3 dx=$4 dy=$5 x0 y0 step
    screen_rect "$id"
    x0=$X y0=$Y
    xdotool mousemove "$px" "$py" mousedown 1
    for ((step = 1; step <= $6; step++)); do
        xdotool mousemove $((px + step * dx)) $((py + step * dy))
        wait_until 5 window_at "$id" $((x0 + step * dx)) $((y0 + step * dy)) || {
            xdotool mousemove $((px + step * dx + 1)) $((py + step * dy)) \
                mousemove $((px + step * dx)) $((py + step * dy))
            wait_until 5 window_at "$id" $((x0 + step * dx)) $((y0 + step * dy))
        } || break
    done
    xdotool mouseup 1
    wait_until 5 window_at "$id" $((x0 + $6 * dx)) $((y0 + $6 * dy))
}
for attempt in 1 2 3; do
    drag_steps "$menu" $((203 + 60)) $((124 + 10)) 20 15 6 && break
    [ "$attempt" -lt 3 ] || break
    screen_rect "$menu"
    echo "note: drag $attempt left the menu at $X,$Y; dragging again"
    xdotool windowmove "$menu" 203 124
    wait_until 10 window_at "$menu" 203 124 || fail "the menu cannot be put back at 203,124"
done
expect_at "$menu" $((203 + 120)) $((124 + 90)) "the menu after its caption was dragged"

# "Гурвиц_3" (client 56,0) opens the calculator at its place; Alt+F4 closes it as "Close" does.
window_x=$((203 + 120)) window_y=$((124 + 90))
xdotool mousemove $((window_x + 3 + 56 + 37)) $((window_y + 22 + 12)) click 1
calc=$(wait_window 'Критерий Гурвица 3 степени' 10) || fail "the Hurwitz-3 window did not open"
wait_until 10 window_at "$calc" 194 110 || true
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
