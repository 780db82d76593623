#!/usr/bin/env bash
# zelmar as a user meets it, on a virtual screen: first start on an empty store, the splash held
# about ten seconds, the menu cut to its outline, one command opened and closed again, the menu
# closed, exit code 0 and the settings in the store. Clicks outside the outline go past it.
#
# usage: zelmar_e2e.sh <zelmar binary> <the registry file it was built to use>
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail

bin=$1
store=$2

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without Xvfb xdotool import convert iconv

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$work/failure.png" 2>/dev/null || true
    [ ! -f "$work/failure.png" ] || cp "$work/failure.png" "$(dirname "$store")/zelmar_e2e_failure.png"
    exit 1
}

start_xvfb

# The colour of one screen pixel as #RRGGBB.
pixel() { # shot x y
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sed -n 1p
}
shot() { import -window root "$work/$1.png" && echo "$work/$1.png"; }
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

desktop=$(shot desktop)

rm -f "$store"
"$bin" >"$work/zelmar.log" 2>&1 &
app=$!

# The splash: lime, painted at once although the hold handles no messages.
wait_window_span '^EtiketkaForm$' 60 || fail "no splash: $(cat "$work/zelmar.log")"
splash_after=$shown_after splash_by=$shown_by
wait_pixel $((192 + 800)) $((114 + 400)) "#00FF00" 8 ||
    fail "splash background: pixel is $(screen_pixel $((192 + 800)) $((114 + 400))), expected #00FF00"

# The menu of entry kind 0 (first start): the strip of layout 1 at (203,124).
menu_title='^Какой критерий нужен$'
wait_window_span "$menu_title" 60 || fail "no menu"
menu=$window_id
[ "$misses" -gt 0 ] || shown_after=$splash_by
# The hold lies between these two; it fails only when it is surely too short or too long.
held_most=$((shown_by - splash_after))
held_least=$((shown_after - splash_by))
[ "$held_most" -ge 8000 ] || fail "the splash was held only $held_most ms at most"
[ "$held_least" -le 14000 ] || fail "the splash was held $held_least ms at least"
gone '^EtiketkaForm$' || fail "the splash is still shown"
teal="#008080"
wait_pixel $((203 + 100)) $((124 + 50)) "$teal" 30 ||
    fail "menu background inside the outline: pixel is $(screen_pixel $((203 + 100)) $((124 + 50))), expected $teal"
# Inside the window's rectangle but outside its outline: the desktop shows through. The close
# button begins inside the strip and is cut at window x 500.
outline_problem() { # shot; prints what is wrong with the outline in it
    local p
    for p in "$((203 + 520)) $((124 + 30))" "$((203 + 100)) $((124 + 70))" "$((203 + 510)) $((124 + 35))"; do
        set -- "$1" $p
        [ "$(pixel "$1" "$2" "$3")" = "$(pixel "$desktop" "$2" "$3")" ] ||
            { echo "desktop outside the outline: pixel ($2,$3) is $(pixel "$1" "$2" "$3")"; return; }
    done
    local edge
    edge=$(pixel "$1" $((203 + 495)) $((124 + 35)))
    [ "$edge" != "$teal" ] && [ "$edge" != "$(pixel "$desktop" $((203 + 495)) $((124 + 35)))" ] ||
        echo "the close button's visible end is missing ($edge)"
}
wait_until 30 eval '[ -z "$(outline_problem "$(shot menu)")" ]' || fail "$(outline_problem "$(shot menu)")"

# A click outside the outline does not reach the window: here it falls where the close button
# would be beyond the strip's end.
xdotool mousemove $((203 + 520)) $((124 + 35)) click 1
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "a click outside the outline closed the menu"
gone "$menu_title" && fail "a click outside the outline closed the menu"

# "Гурвиц_3" (client 56,0 75x25) opens the degree-3 calculator and hides the menu.
xdotool mousemove $((203 + 3 + 56 + 37)) $((124 + 22 + 12)) click 1
calc=$(wait_window 'Гурвица 3|Gurv3Form' 30) || fail "the Hurwitz-3 window did not open"
wait_gone "$menu_title" 30 || fail "the menu stays shown under the calculator"

# Its close button ("&Close": Alt+C) brings the menu back.
xdotool windowfocus --sync "$calc" key --clearmodifiers alt+c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"
wait_gone 'Гурвица 3|Gurv3Form' 30 || fail "the calculator stays shown"

# Closing the menu ends the program.
xdotool windowfocus --sync "$menu" key --clearmodifiers alt+c
wait_exit "$app" 60
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/zelmar.log")"

# The store: the three settings seeded at first start and written back at the end.
[ -f "$store" ] || fail "no registry file"
text=$(iconv -f UTF-16LE -t UTF-8 "$store" | tr -d '\r')
grep -q '^\[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF\]$' <<<"$text" || fail "no settings key in: $text"
grep -q '^"PECH"=dword:00000000$' <<<"$text" || fail "PECH is not 0 in: $text"
grep -q '^"nolekran"=dword:00000000$' <<<"$text" || fail "nolekran is not 0 in: $text"
grep -q '^"PAROL"="\$argon2id\$' <<<"$text" || fail "PAROL is not an Argon2id hash in: $text"

echo "PASS: splash held ${held_least}..${held_most} ms, menu outline, Hurwitz-3 opened and closed, exit 0, store written"
