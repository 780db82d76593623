#!/usr/bin/env bash
# The README's screenshots, taken from the real programs on a virtual screen of 1280 x 1024 with a
# white desktop: the menu in layouts 1 and 5, the Hurwitz-3 calculator with a result, the diagram
# with points, and starcalc with a star. Each is cut to its window and written as a PNG to
# docs/screenshots/.
#
# usage: tools/screenshots.sh [build folder]    (default: build)
# It runs zelmar's test twin over a registry file of its own, so the machine's settings are left as
# they are; build it and starcalc first: cmake --build build --target zelmar_store starcalc
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
zelmar=$build/tests/zelmar_store
starcalc=$build/bin/starcalc
out=$top/docs/screenshots

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "screenshots: $tool is not installed" >&2; exit 1; }
done
for program in "$zelmar" "$starcalc"; do
    [ -x "$program" ] || {
        echo "screenshots: $program is missing (cmake --build $build --target zelmar_store starcalc)" >&2
        exit 1
    }
done


fail() {
    echo "screenshots: $*" >&2
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null; then
        cp "$work/failure.png" "$build/screenshots_failure.png" &&
            echo "screenshots: the screen is in $build/screenshots_failure.png" >&2
    fi
    exit 1
}

# shellcheck source=tests/e2e/xvfb_lib.sh
. "$top/tests/e2e/xvfb_lib.sh"
begin_session

start_xvfb -wr
mkdir -p "$out"

# The window's rectangle cut from the screen, the mouse parked outside every window first.
shoot() { # id name
    xdotool mousemove 1279 1023
    sleep 0.7
    window_rect "$1"
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip \
        -define png:exclude-chunks=date,time "$out/$2.png"
    echo "$out/$2.png: ${WIDTH}x${HEIGHT}"
}

# Waits for the program to end by itself and checks its exit code.
program_ended() { # what
    wait_exit "$app" 20
    app=""
    [ "$exit_status" -eq 0 ] || fail "$1 ended with exit code $exit_status: $(cat "$work/app.log")"
}

menu_title='^Какой критерий нужен$'
# zelmar with printing on and the given entry kind (the menu layout less one); sets $menu.
start_zelmar() { # entry kind
    seed_store "$work/zelmar.reg" PECH=1 "nolekran=$1"
    "$zelmar" "$work/zelmar.reg" >"$work/app.log" 2>&1 &
    app=$!
    # The splash holds about ten seconds.
    menu=$(wait_window "$menu_title" 30) || fail "no menu"
}
# Calculators: sizeable frame 4, caption 19. The coefficient fields А3 .. А0, left to right.
cx=4
cy=23
coefficients() { # window a3 a2 a1 a0
    local id=$1 left
    shift
    for left in 56 184 312 440; do
        type_into "$id" $((cx + left + 60)) $((cy + 72 + 10)) "$1"
        shift
    done
}

# --- layout 1, the strip, and the calculators behind it
start_zelmar 0
shoot "$menu" menu-layout1

# The strip's buttons in window coordinates: dialog frame 3, caption 19.
click_at "$menu" $((3 + 56 + 37)) $((22 + 12))
calc=$(wait_window 'Гурвица 3' 10) || fail "the Hurwitz-3 window did not open"
sleep 0.3
coefficients "$calc" 1 3 3 1
click_at "$calc" $((cx + 56 + 37)) $((cy + 128 + 12))
shoot "$calc" hurwitz3
alt_key "$calc" c
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back"

click_at "$menu" $((3 + 200 + 48)) $((22 + 12))
vish=$(wait_window 'Вышнеградского' 10) || fail "the Vyshnegradsky window did not open"
sleep 0.3
# (3, 3), where the curves meet, and (1, 1) on the stability boundary.
coefficients "$vish" 1 3 3 1
click_at "$vish" $((cx + 56 + 37)) $((cy + 160 + 12))
coefficients "$vish" 8 4 2 1
click_at "$vish" $((cx + 56 + 37)) $((cy + 160 + 12))
sleep 0.3
click_at "$vish" $((cx + 136 + 37)) $((cy + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 10) || fail "the diagram did not open"
shoot "$diagram" diagram
alt_key "$diagram" c
wait_gone '^Vishnegrad_Form$' 10 || fail "the diagram did not close"
alt_key "$vish" c
menu=$(wait_window "$menu_title" 10) || fail "the menu did not come back"
sleep 0.3
alt_key "$menu" c
program_ended zelmar

# --- layout 5, "Звезда 2"
start_zelmar 4
shoot "$menu" menu-layout5
alt_key "$menu" c
program_ended zelmar

# --- starcalc, a star of size 200
"$starcalc" >"$work/app.log" 2>&1 &
app=$!
form=$(wait_window '^Form1$' 20) || fail "starcalc did not open"
sleep 0.3
type_into "$form" $((cx + 656 + 40)) $((cy + 328 + 11)) 200
click_at "$form" $((cx + 648 + 37)) $((cy + 272 + 12))
shoot "$form" starcalc
alt_key "$form" c
program_ended starcalc
