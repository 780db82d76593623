#!/usr/bin/env bash
# The calculators and starcalc as a user meets them, on a virtual screen: coefficients typed into
# the fields, "Расчет" pressed, the result read back from the result field through the clipboard
# (select all, copy); a zero leading coefficient reported in a message box while the window goes
# on; the Vyshnegradsky point on its diagram; starcalc's point list and its red star.
#
# usage: calculators_e2e.sh <zelmar_store binary> <starcalc binary> <work folder>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
starcalc=$2
out=$3

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without Xvfb xdotool xclip import convert

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/calculators_e2e_failure.png" 2>/dev/null || true
    exit 1
}

start_xvfb

expect_field() { # id x y expected what
    local got
    got=$(copied "$1" "$2" "$3") || fail "$5: $got"
    [ "$got" = "$4" ] || fail "$5: the field holds '$got', expected '$4'"
}

store="$work/registry.reg"
seed_store "$store" PECH=0 nolekran=0
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!
menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 60) || fail "no menu: $(cat "$work/zelmar.log")"

# Layout 1 at (203,124); its client area starts 3 px in and 22 px down.
menu_button() { xdotool mousemove $((206 + $1)) $((146 + 12)) click 1; }

# "Гурвиц_3": the window at (194,110), client area at (198,137) in screen terms minus the frame:
# coordinates below are window coordinates (resizable frame 4 px, caption 19 px).
menu_button $((56 + 30))
calc=$(wait_window 'Критерий Гурвица 3 степени' 30) || fail "no Hurwitz-3 window"
fx=$((4 + 20)) fy=$((23 + 72 + 10))
type_into "$calc" $((fx + 56)) $fy "1"
type_into "$calc" $((fx + 184)) $fy "3"
type_into "$calc" $((fx + 312)) $fy "3"
type_into "$calc" $((fx + 440)) $fy "1"
click_at "$calc" $((4 + 56 + 30)) $((23 + 128 + 12))
expect_field "$calc" $((4 + 200)) $((23 + 240 + 20)) "a1*a2-a0*a3 =8,000  >0" "Hurwitz-3 result"
alt_key "$calc" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"

# "Корни": the window at (192,114). Real roots, then a zero A2 reported while the window goes on.
menu_button 20
roots=$(wait_window 'Корни уравнен 2 степени' 30) || fail "no roots window"
type_into "$roots" $((fx + 56)) $fy "1"
type_into "$roots" $((fx + 184)) $fy "-3"
type_into "$roots" $((fx + 312)) $fy "2"
click_at "$roots" $((4 + 56 + 30)) $((23 + 128 + 12))
expect_field "$roots" $((4 + 200)) $((23 + 240 + 20)) "КОРНИ: 1:2,000 2:1,000" "roots result"
type_into "$roots" $((fx + 56)) $fy "0"
type_into "$roots" $((fx + 184)) $fy "5"
click_at "$roots" $((4 + 56 + 30)) $((23 + 128 + 12))
box=$(wait_window '^zelmar$' 30) || fail "no message box for a zero A2"
xdotool windowfocus --sync "$box" key --clearmodifiers Return
wait_gone '^zelmar$' 30 || fail "the message box stays"
expect_field "$roots" $((4 + 200)) $((23 + 240 + 20)) "КОРНИ: 1:2,000 2:1,000" "the result after the failure"
alt_key "$roots" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"

# "Вышнеградский": 1, 3, 3, 1 gives A = B = 3, a second point on top of (3, 3).
menu_button $((200 + 45))
vish=$(wait_window 'Критерий Вышнеградского' 30) || fail "no Vyshnegradsky window"
type_into "$vish" $((fx + 56)) $fy "1"
type_into "$vish" $((fx + 184)) $fy "3"
type_into "$vish" $((fx + 312)) $fy "3"
type_into "$vish" $((fx + 440)) $fy "1"
click_at "$vish" $((4 + 56 + 30)) $((23 + 160 + 12))
expect_field "$vish" $((4 + 300)) $((23 + 336 + 10)) "График A:=3  B:=3     AB=9" "Vyshnegradsky result"
click_at "$vish" $((4 + 136 + 30)) $((23 + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 30) || fail "no diagram"
# The diagram window sits at (1,1); its client area at (5,24); (3,3) is client pixel (217,283).
wait_pixel $((5 + 217)) $((24 + 283)) "#008000" 30 ||
    fail "no green point at (3,3) on the diagram: $(screen_pixel $((5 + 217)) $((24 + 283)))"
alt_key "$diagram" c
wait_gone '^Vishnegrad_Form$' 30 || fail "the diagram stays"
alt_key "$vish" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"
alt_key "$menu" c
wait_exit "$app" 60
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "zelmar ended with $status: $(cat "$work/zelmar.log")"

# starcalc: 1000 typed becomes 500 when "вперед" is pressed; the list and the star follow.
"$starcalc" >"$work/starcalc.log" 2>&1 &
app=$!
form=$(wait_window '^Form1$' 60) || fail "no starcalc window: $(cat "$work/starcalc.log")"
type_into "$form" $((4 + 656 + 40)) $((23 + 328 + 10)) "1000"
click_at "$form" $((4 + 648 + 37)) $((23 + 272 + 12))
expect_field "$form" $((4 + 656 + 40)) $((23 + 328 + 10)) "500" "the clamped size"
expected='(500,30),
(618,368),
(976,375),
(690,592),
(794,935),
(500,730),
(206,935),
(310,592),
(24,375),
(382,368),'
expect_field "$form" $((4 + 648 + 90)) $((23 + 8 + 100)) "$expected" "starcalc's point list"
window_rect "$form"
wait_pixel $((X + 4 + 500)) $((Y + 23 + 530)) "#FF0000" 30 ||
    fail "no red star: $(screen_pixel $((X + 4 + 500)) $((Y + 23 + 530)))"
alt_key "$form" c
wait_exit "$app" 60
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "starcalc ended with $status"

echo "PASS: Hurwitz-3, roots (and the zero-A2 message), Vyshnegradsky with its diagram, starcalc"
