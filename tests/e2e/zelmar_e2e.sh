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
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}
shot() { import -window root "$work/$1.png" && echo "$work/$1.png"; }
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
expect_pixel() { # shot x y colour what
    local got
    got=$(pixel "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$5: pixel ($2,$3) is $got, expected $4"
}

desktop=$(shot desktop)

rm -f "$store"
"$bin" >"$work/zelmar.log" 2>&1 &
app=$!

# The splash: lime, painted at once although the hold handles no messages.
wait_window '^EtiketkaForm$' 20 >/dev/null || fail "no splash"
splash_seen=$(now_ms)
sleep 1
s=$(shot splash)
expect_pixel "$s" $((192 + 800)) $((114 + 400)) "#00FF00" "splash background"

# The menu of entry kind 0 (first start): the strip of layout 1 at (203,124).
menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 30) || fail "no menu"
held=$(($(now_ms) - splash_seen))
[ "$held" -ge 8000 ] || fail "the splash was held only $held ms"
[ "$held" -le 14000 ] || fail "the splash was held $held ms"
gone '^EtiketkaForm$' || fail "the splash is still shown"
sleep 0.5
m=$(shot menu)
teal="#008080"
expect_pixel "$m" $((203 + 100)) $((124 + 50)) "$teal" "menu background inside the outline"
# Inside the window's rectangle but outside its outline: the desktop shows through.
for p in "$((203 + 520)) $((124 + 30))" "$((203 + 100)) $((124 + 70))" "$((203 + 510)) $((124 + 35))"; do
    set -- $p
    expect_pixel "$m" "$1" "$2" "$(pixel "$desktop" "$1" "$2")" "desktop outside the outline"
done
# The close button begins inside the strip and is cut at window x 500.
edge=$(pixel "$m" $((203 + 495)) $((124 + 35)))
[ "$edge" != "$teal" ] && [ "$edge" != "$(pixel "$desktop" $((203 + 495)) $((124 + 35)))" ] ||
    fail "the close button's visible end is missing ($edge)"

# A click outside the outline does not reach the window: here it falls where the close button
# would be beyond the strip's end.
xdotool mousemove $((203 + 520)) $((124 + 35)) click 1
sleep 0.5
kill -0 "$app" 2>/dev/null || fail "a click outside the outline closed the menu"
gone "$menu_title" && fail "a click outside the outline closed the menu"

# "Гурвиц_3" (client 56,0 75x25) opens the degree-3 calculator and hides the menu.
xdotool mousemove $((203 + 3 + 56 + 37)) $((124 + 22 + 12)) click 1
calc=$(wait_window 'Гурвица 3|Gurv3Form' 10) || fail "the Hurwitz-3 window did not open"
sleep 0.3
gone "$menu_title" || fail "the menu stays shown under the calculator"

# Its close button ("&Close": Alt+C) brings the menu back.
xdotool windowfocus --sync "$calc" key --clearmodifiers alt+c
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back"
gone 'Гурвица 3|Gurv3Form' || fail "the calculator stays shown"

# Closing the menu ends the program.
sleep 0.3
xdotool windowfocus --sync "$menu" key --clearmodifiers alt+c
wait_exit "$app" 10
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

echo "PASS: splash held ${held} ms, menu outline, Hurwitz-3 opened and closed, exit 0, store written"
