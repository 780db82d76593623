#!/usr/bin/env bash
# zelmar and starcalc on a 1366x768 laptop screen with a window manager and a taskbar: every
# window shows its caption inside the work area, a window too tall for it stands at its top, the
# menu keeps its outline, and the layout "Звезда 3", whose close button lies below the edge, can
# still be used from the keyboard and closed with the window manager's close request.
#
# usage: smallscreen_e2e.sh <zelmar_store binary> <starcalc binary> <work folder>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
starcalc=$2
out=$3

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without Xvfb xdotool xprop xwininfo openbox tint2 import

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/smallscreen_e2e_failure.png" 2>/dev/null || true
    exit 1
}

screen_size=1366x768
start_xvfb
start_desktop

# The work area of the first desktop: the screen less the taskbar.
read -r area_x area_y area_w area_h _ < <(xprop -root _NET_WORKAREA | sed 's/^.*= //; s/,//g')
[ "$((area_y + area_h))" -lt 768 ] || fail "the taskbar takes no room: $area_x $area_y $area_w $area_h"

# The caption of a window lies in the work area, as far as the window's outline shows it.
caption_on_screen() { # id
    local extents
    screen_rect "$1" || return 1
    shown=$WIDTH
    extents=$(xwininfo -id "$1" -shape | sed -n 's/^ *Window shape extents: *\([0-9]*\)x.*/\1/p')
    [ -z "$extents" ] || [ "$extents" -ge "$shown" ] || shown=$extents
    [ "$X" -ge "$area_x" ] && [ "$Y" -ge "$area_y" ] && [ $((X + shown)) -le $((area_x + area_w)) ] &&
        [ $((Y + 22)) -le $((area_y + area_h)) ]
}

# The window manager places a window some time after it is mapped: the check waits for it.
expect_caption_on_screen() { # id what
    wait_until 10 caption_on_screen "$1" ||
        fail "$2: caption outside the work area (window at $X,$Y, ${shown}x$HEIGHT shown)"
}

expect_at() { # id x y what
    screen_rect "$1"
    [ "$X,$Y" = "$2,$3" ] || fail "$4 stands at $X,$Y, expected $2,$3"
}

close_request() { # id
    focus_window "$1" || fail "window $1 does not get the keyboard"
    xdotool key --clearmodifiers alt+F4
}

store="$work/registry.reg"
seed_store "$store" PECH=0 nolekran=5
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!

menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 40) || fail "no menu"
wait_until 10 window_at "$menu" 180 "$area_y" || true
# Placed at (180,112), the star is 935 pixels high: it moves up to the top of the work area.
expect_at "$menu" 180 "$area_y" "the menu of layout 6"
expect_caption_on_screen "$menu" "the menu"
xwininfo -id "$menu" -shape | grep 'Window shape extents: *976x935+0+0' >/dev/null ||
    fail "the menu lost its outline: $(xwininfo -id "$menu" -shape | grep -i extents)"

# "Вышнеградский" lies below the edge: the keyboard reaches it (tab order: "Гурвиц_3",
# "Гурвиц_4", "Вышнеградский").
focus_window "$menu" || fail "the menu does not get the keyboard"
xdotool key --clearmodifiers Tab Tab space
vish=$(wait_window '^Критерий Вышнеградского$' 10) || fail "the keyboard did not reach \"Вышнеградский\""
expect_caption_on_screen "$vish" "the Vyshnegradsky window"
click_at "$vish" $((4 + 136 + 30)) $((23 + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 10) || fail "no diagram"
expect_caption_on_screen "$diagram" "the diagram"
close_request "$diagram"
wait_gone '^Vishnegrad_Form$' 10 || fail "the diagram stays"
close_request "$vish"
wait_gone '^Критерий Вышнеградского$' 10 || fail "the Vyshnegradsky window stays"
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back"

# The commands whose buttons show, each window's caption in the work area.
menu_click() { # client x, client y of a button's middle
    screen_rect "$menu"
    xdotool mousemove $((X + 3 + $1)) $((Y + 22 + $2)) click 1
}
while read -r cx cy title; do
    menu_click "$cx" "$cy"
    win=$(wait_window "^$title\$" 10) || fail "\"$title\" did not open"
    expect_caption_on_screen "$win" "\"$title\""
    close_request "$win"
    wait_gone "^$title\$" 10 || fail "\"$title\" stays after the close request"
    menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back from \"$title\""
done <<'EOF'
500 100 Корни уравнен 2 степени
180 378 Критерий Гурвица 3 степени
765 386 Критерий Гурвица 4 степени
490 412 Критерий Гурвица 5 степени
510 380 Настройка экрана
EOF

# The close button lies below the edge; the window manager's close request ends the run.
close_request "$menu"
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "zelmar ended with $status: $(cat "$work/zelmar.log")"

# starcalc: 882 pixels high, at the top of the work area.
"$starcalc" >"$work/starcalc.log" 2>&1 &
app=$!
form=$(wait_window '^Form1$' 20) || fail "no starcalc window"
wait_until 10 window_at "$form" 192 "$area_y" || true
expect_at "$form" 192 "$area_y" "starcalc"
expect_caption_on_screen "$form" "starcalc"
close_request "$form"
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "starcalc ended with $status"

echo "PASS: 1366x768: captions in the work area, layout 6 used from the keyboard and closed, starcalc"
