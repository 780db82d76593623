#!/usr/bin/env bash
# zelmar and starcalc with the keyboard alone, on a desktop with a window manager: each
# calculator opened from the menu, its coefficients typed from its first field on, computed, its
# result read and the window closed with Escape; the diagram; a layout chosen in "Настройка
# экрана" with the arrow keys and stored with Enter; the password lock opened from the menu with
# its password and the print setting stored with Enter; the menu closed; starcalc driven likewise.
# The mouse is never used. No password is stored, so the one-digit fallback opens the lock: typed
# as a plain key, where the virtual keyboard's remapping for other letters could race the program.
#
# usage: keyboard_e2e.sh <zelmar_store binary> <starcalc binary> <fallback password> <work folder>
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
starcalc=$2
password=$3
out=$4

# shellcheck source=xvfb_lib.sh
. "$(dirname "$0")/xvfb_lib.sh"
skip_without Xvfb xdotool xclip iconv openbox import

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/keyboard_e2e_failure.png" 2>/dev/null || true
    exit 1
}

start_xvfb
start_desktop
# The pointer rests on the bare desktop, away from every window.
xdotool mousemove 1270 5

keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.2; }
typed() { printf '%s' "$1" | xdotool type --delay 30 --file -; }
# Types the values into the fields from the focused one on, Tab between them.
fill() { # value...
    local first=1 v
    for v in "$@"; do
        [ "$first" -eq 1 ] || keys Tab
        first=0
        keys ctrl+a
        typed "$v"
    done
}
# The text of the focused field: select all, copy. (The emptied clipboard's owner stays in the
# background until the copy replaces it: its output must not hold up the caller's $(...).)
focused_text() {
    printf '' | xclip -selection clipboard >/dev/null 2>&1
    keys ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null || true
}
expect_focused_text() { # expected what
    local got
    got=$(focused_text)
    [ "$got" = "$1" ] || fail "$2: '$got', expected '$1'"
}
store_text() { iconv -f UTF-16LE -t UTF-8 "$store" | tr -d '\r'; }

store="$work/registry.reg"
seed_store "$store" PECH=0 nolekran=2 PAROL='""'
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!
menu_title='^Какой критерий нужен$'
wait_window "$menu_title" 40 >/dev/null || fail "no menu"
sleep 1

# A calculator: opened with the menu button that has the focus, the focus in its first
# coefficient field (the highest power), Tab in reading order, "Расчет" after the last field,
# then "Close", the explanation and the result field.
calculator() { # title result value...
    local title=$1 result=$2
    shift 2
    keys space
    wait_window "^$title\$" 10 >/dev/null || fail "\"$title\" did not open"
    sleep 0.5
    fill "$@"
    keys Tab space
    keys Tab Tab Tab
    expect_focused_text "$result" "the result of \"$title\""
    keys Escape
    wait_gone "^$title\$" 10 || fail "Escape did not close \"$title\""
    wait_window "$menu_title" 10 >/dev/null || fail "the menu did not come back from \"$title\""
    sleep 0.3
}

# The menu's tab order: "Гурвиц_3", "Гурвиц_4", "Вышнеградский", "Close", "Корни",
# "Настройка экрана", "Гурвиц_5"; the first has the focus.
calculator 'Критерий Гурвица 3 степени' "a1*a2-a0*a3 =8,000  >0" 1 3 3 1
keys Tab
calculator 'Критерий Гурвица 4 степени' \
    "a1(a2a3-a1a4)-a0a3a3 =64,000  >0    a3*a2-a1*a4 =20,000  >0    " 1 4 6 4 1
keys Tab Tab Tab
calculator 'Корни уравнен 2 степени' "КОРНИ: 1:2,000 2:1,000" 1 -3 2
keys Tab Tab
calculator 'Критерий Гурвица 5 степени' \
    "(a4a3-a5a2)(a2a1-a3a0)-(a4a1-a5a0)(a4a1-a5a0)=1024  >0    a4*a3-a5*a2 =40  >0    " \
    1 5 10 10 5 1

# "Вышнеградский" (from "Гурвиц_5": Tab to "Гурвиц_3", "Гурвиц_4", "Вышнеградский"): after the
# fields come "Нулефикация графика", "Проверка графика", "Расчет", "Диаграмма", "Close", the
# explanation and the result field.
keys Tab Tab Tab space
wait_window '^Критерий Вышнеградского$' 10 >/dev/null || fail "the Vyshnegradsky window did not open"
sleep 0.5
fill 1 3 3 1
keys Tab Tab Tab space
keys Tab space
wait_window '^Vishnegrad_Form$' 10 >/dev/null || fail "\"Диаграмма\" did not open the diagram"
sleep 0.5
keys Escape
wait_gone '^Vishnegrad_Form$' 10 || fail "Escape did not close the diagram"
sleep 0.3
keys Tab Tab Tab
expect_focused_text "График A:=3  B:=3     AB=9" "the Vyshnegradsky result"
keys Escape
wait_gone '^Критерий Вышнеградского$' 10 || fail "Escape did not close the Vyshnegradsky window"
wait_window "$menu_title" 10 >/dev/null || fail "the menu did not come back"
sleep 0.3

# "Настройка экрана" (from "Вышнеградский": "Close", "Корни", "Настройка экрана"): the focus is
# on the stored layout "Направление 1"; two steps down choose "Звезда 2", Enter stores it.
keys Tab Tab Tab space
wait_window '^Настройка экрана$' 10 >/dev/null || fail "the screen settings did not open"
sleep 0.5
keys Down Down Return
wait_gone '^Настройка экрана$' 10 || fail "Enter did not close the screen settings"
grep -q '^"nolekran"=dword:00000004$' <<<"$(store_text)" ||
    fail "Enter did not store \"Звезда 2\": $(store_text)"
wait_window "$menu_title" 10 >/dev/null || fail "the menu did not come back"
sleep 0.3

# The lock: the context-menu key does what a click on the menu's background does. The fallback
# password, Enter, and the print settings with the focus on "Выключен": Down chooses "Включен", Enter stores.
keys Menu
wait_window '^Пароль$' 10 >/dev/null || fail "the menu key did not open the password dialog"
sleep 0.5
keys "$password" Return
wait_window '^Настройка печати$' 10 >/dev/null || fail "the password did not open the print settings"
sleep 0.5
keys Down Return
wait_gone '^Настройка печати$' 10 || fail "Enter did not close the print settings"
grep -q '^"PECH"=dword:00000001$' <<<"$(store_text)" || fail "Enter did not store printing on: $(store_text)"
wait_window "$menu_title" 10 >/dev/null || fail "the menu did not come back from the lock"
sleep 0.3

# The menu's close button by its mnemonic ends the run.
keys alt+c
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "zelmar ended with $status: $(cat "$work/zelmar.log")"

# starcalc: the focus starts in the point list; Shift+Tab reaches the size, then "вперед".
"$starcalc" >"$work/starcalc.log" 2>&1 &
app=$!
wait_window '^Form1$' 20 >/dev/null || fail "no starcalc window"
sleep 0.5
keys shift+Tab
fill 200
keys shift+Tab shift+Tab space
keys shift+Tab
expected='(200,30),
(247,165),
(390,168),
(276,255),
(318,392),
(200,310),
(82,392),
(124,255),
(10,168),
(153,165),'
expect_focused_text "$expected" "starcalc's point list"
keys Tab Tab space
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "starcalc ended with $status"

echo "PASS: calculators, diagram, screen settings, lock and starcalc with the keyboard alone"
