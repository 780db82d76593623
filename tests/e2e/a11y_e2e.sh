#!/usr/bin/env bash
# What a screen reader gets from zelmar, starcalc and zelmar-lab, read through AT-SPI on a private
# session bus: every window its caption with the role frame or dialog, every field the caption of
# its label, every button its caption, the result fields their content, the diagram a description
# of its axes and its number of points; in zelmar-lab, after a polynomial typed in, the verdict,
# its reason, the special Routh rows and the counts of roots as the descriptions of their labels.
#
# usage: a11y_e2e.sh <zelmar_store binary> <starcalc binary> <work folder> <zelmar-lab binary>
# ZELMAR_E2E_DISPLAY=<n> runs the screen on display :n instead of the first free one.
# Exits 77 (skipped) when a tool it needs is missing.
set -euo pipefail

zelmar=$1
starcalc=$2
out=$3
lab=$4
here=$(dirname "$0")
reader="$here/a11y_tree.py"

# shellcheck source=xvfb_lib.sh
. "$here/xvfb_lib.sh"
skip_without Xvfb xdotool dbus-daemon import
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }

begin_session

fail() {
    echo "FAIL: $*"
    [ -z "${DISPLAY:-}" ] || import -window root "$out/a11y_e2e_failure.png" 2>/dev/null || true
    exit 1
}

display=()
[ -z "${ZELMAR_E2E_DISPLAY:-}" ] || display=(":$ZELMAR_E2E_DISPLAY")
start_xvfb "${display[@]}"

# A session bus of our own and the accessibility bus behind it.
dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-address=3 \
    3>"$work/bus.address" >"$work/dbus.log" 2>&1 &
helpers+=($!)
for _ in $(seq 100); do
    [ -s "$work/bus.address" ] && break
    sleep 0.1
done
[ -s "$work/bus.address" ] || fail "no session bus: $(cat "$work/dbus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
helpers+=($!)
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

# The tree of one showing window of the program: window, role, name, description, text.
tree() { # window
    /usr/bin/python3 "$reader" "$app" --window "$1" --wait 10 >"$work/tree.txt" 2>"$work/tree.err" ||
        fail "the screen reader does not see \"$1\": $(cat "$work/tree.err")"
}
# An object of the last tree read: exact role and name, and the text where one is given.
expect_object() { # role name [text]
    if [ $# -ge 3 ]; then
        awk -F'\t' -v r="$1" -v n="$2" -v t="$3" '$2 == r && $3 == n && $5 == t { found = 1 }
            END { exit !found }' "$work/tree.txt" ||
            fail "no $1 named \"$2\" holding \"$3\" in: $(cat "$work/tree.txt")"
    else
        awk -F'\t' -v r="$1" -v n="$2" '$2 == r && $3 == n { found = 1 } END { exit !found }' \
            "$work/tree.txt" || fail "no $1 named \"$2\" in: $(cat "$work/tree.txt")"
    fi
}
# The window itself: its caption as its name, the role frame or dialog.
expect_window() { # caption role
    awk -F'\t' -v n="$1" -v r="$2" 'NR == 1 && $1 == n && $2 == r && $3 == n { found = 1 }
        END { exit !found }' "$work/tree.txt" ||
        fail "\"$1\" is not announced as a $2 of that name: $(head -1 "$work/tree.txt")"
}
# No push button or field without a name.
expect_all_named() { # what
    ! awk -F'\t' '($2 == "push button" || $2 == "text" || $2 == "password text" || $2 == "radio button" ||
        $2 == "spin button") && $3 == "" { found = 1 } END { exit !found }' "$work/tree.txt" ||
        fail "$1 has controls without a name: $(cat "$work/tree.txt")"
}
# Rereads the tree of a window until it holds an object of that role and name whose description
# contains the text, up to the given seconds: results come some time after the input.
expect_described() { # window role name text seconds
    local deadline=$(($(now_ms) + $5 * 1000))
    while :; do
        tree "$1"
        awk -F'\t' -v r="$2" -v n="$3" -v d="$4" '$2 == r && $3 == n && index($4, d) { found = 1 }
            END { exit !found }' "$work/tree.txt" && return 0
        [ "$(now_ms)" -lt "$deadline" ] ||
            fail "no $2 named \"$3\" described as \"$4\" in: $(cat "$work/tree.txt")"
        sleep 0.3
    done
}
expect_description() { # caption text
    awk -F'\t' -v n="$1" -v d="$2" 'NR == 1 && $3 == n && $4 == d { found = 1 } END { exit !found }' \
        "$work/tree.txt" || fail "\"$1\" is described as \"$(head -1 "$work/tree.txt" | cut -f4)\", expected \"$2\""
}

store="$work/registry.reg"
seed_store "$store" PECH=1 nolekran=0
"$zelmar" "$store" >"$work/zelmar.log" 2>&1 &
app=$!
menu_title='Какой критерий нужен'
menu=$(wait_window "^$menu_title\$" 40) || fail "no menu"
sleep 1
tree "$menu_title"
expect_window "$menu_title" frame
for caption in Корни Гурвиц_3 Гурвиц_4 Вышнеградский "Настройка экрана" Гурвиц_5 Close; do
    expect_object "push button" "$caption"
done
expect_all_named "the menu"

# Layout 1 at (203,124), its client area 3 px in and 22 px down.
menu_button() { xdotool mousemove $((206 + $1)) $((146 + 12)) click 1; }
fx=$((4 + 20)) fy=$((23 + 72 + 10))

menu_button $((56 + 30))
title='Критерий Гурвица 3 степени'
calc=$(wait_window "^$title\$" 10) || fail "no Hurwitz-3 window"
sleep 0.5
type_into "$calc" $((fx + 56)) $fy "1"
type_into "$calc" $((fx + 184)) $fy "3"
type_into "$calc" $((fx + 312)) $fy "3"
type_into "$calc" $((fx + 440)) $fy "1"
click_at "$calc" $((4 + 56 + 30)) $((23 + 128 + 12))
sleep 0.5
tree "$title"
expect_window "$title" frame
for caption in А3= А2= А1= А0=; do expect_object text "$caption"; done
expect_object text "А0=" "1"
for caption in Расчет Close Печать; do expect_object "push button" "$caption"; done
expect_object text "a1*a2-a0*a3 =8,000  >0" "a1*a2-a0*a3 =8,000  >0"
expect_all_named "the Hurwitz-3 window"
alt_key "$calc" c
wait_window "^$menu_title\$" 10 >/dev/null || fail "the menu did not come back"

# The Vyshnegradsky window and its diagram with two points: (3, 3) and the one computed.
menu_button $((200 + 45))
title='Критерий Вышнеградского'
vish=$(wait_window "^$title\$" 10) || fail "no Vyshnegradsky window"
sleep 0.5
type_into "$vish" $((fx + 56)) $fy "1"
type_into "$vish" $((fx + 184)) $fy "3"
type_into "$vish" $((fx + 312)) $fy "3"
type_into "$vish" $((fx + 440)) $fy "1"
click_at "$vish" $((4 + 56 + 30)) $((23 + 160 + 12))
sleep 0.5
tree "$title"
expect_window "$title" frame
for caption in А3= А2= А1= А0=; do expect_object text "$caption"; done
for caption in "Нулефикация графика" "Проверка графика" Печать Расчет Диаграмма Close; do
    expect_object "push button" "$caption"
done
expect_object text "График A:=3  B:=3     AB=9" "График A:=3  B:=3     AB=9"
expect_all_named "the Vyshnegradsky window"
click_at "$vish" $((4 + 136 + 30)) $((23 + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 10) || fail "no diagram"
sleep 0.5
tree Vishnegrad_Form
expect_window Vishnegrad_Form frame
expect_description Vishnegrad_Form \
    "Диаграмма Вышнеградского: A по горизонтали от 0 до 7, B по вертикали от 0 до 7, точек: 2"
for caption in печать Close Повтор; do expect_object "push button" "$caption"; done
alt_key "$diagram" c
wait_gone '^Vishnegrad_Form$' 10 || fail "the diagram stays"
alt_key "$vish" c
wait_window "^$menu_title\$" 10 >/dev/null || fail "the menu did not come back"

# "Настройка экрана": a dialog of named choices and a named check-mark button.
menu_button $((296 + 50))
nekran=$(wait_window '^Настройка экрана$' 10) || fail "no screen settings"
sleep 0.5
tree 'Настройка экрана'
expect_window 'Настройка экрана' dialog
for caption in "Простой  Экран" "Пятна  1" "Направление 1" "Звезда  1" "Звезда 2" "Звезда 3"; do
    expect_object "radio button" "$caption"
done
expect_object "push button" "Сохранить"
expect_all_named "the screen settings"
xdotool windowfocus --sync "$nekran" key --clearmodifiers Return
wait_gone '^Настройка экрана$' 10 || fail "the screen settings stay"
wait_window "^$menu_title\$" 10 >/dev/null || fail "the menu did not come back"
sleep 0.3

# The password dialog, from the menu's background (client 100,32 lies below the buttons, inside
# the strip).
xdotool mousemove $((206 + 100)) $((146 + 32)) click 1
lock=$(wait_window '^Пароль$' 10) || fail "no password dialog"
sleep 0.5
tree 'Пароль'
expect_window 'Пароль' dialog
expect_object "password text" "Пароль"
for caption in "Пароль введен" "Смена пароля"; do expect_object "push button" "$caption"; done
expect_all_named "the password dialog"
# A wrong password behind "Смена пароля" opens nothing.
xdotool windowfocus --sync "$lock" key --clearmodifiers Escape
wait_gone '^Пароль$' 10 || fail "the password dialog stays"
menu=$(wait_window "^$menu_title\$" 10) || fail "the menu did not come back"
sleep 0.3
alt_key "$menu" c
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "zelmar ended with $status: $(cat "$work/zelmar.log")"

# starcalc: its two fields named, its buttons by caption.
"$starcalc" >"$work/starcalc.log" 2>&1 &
app=$!
form=$(wait_window '^Form1$' 20) || fail "no starcalc window"
sleep 0.5
tree Form1
expect_window Form1 frame
expect_object text "Точки звезды" "Memo1"
expect_object text "Размер звезды" "50"
for caption in вперед Close; do expect_object "push button" "$caption"; done
expect_all_named "starcalc"
alt_key "$form" c
wait_exit "$app" 10
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "starcalc ended with $status"

# zelmar-lab: the results themselves, not only the captions of their labels. A settings folder of
# its own, so no remembered polynomial comes back.
export XDG_CONFIG_HOME="$work/lab-config"
"$lab" >"$work/lab.log" 2>&1 &
app=$!
title='Устойчивость: любая степень'
labwin=$(wait_window "^$title\$" 30) || fail "no zelmar-lab window: $(cat "$work/lab.log")"
sleep 0.5
tree "$title"
expect_window "$title" frame
expect_object text "Полином или формула"
expect_object "push button" "Рассчитать"
expect_all_named "zelmar-lab"
xdotool windowfocus --sync "$labwin"
printf '%s' "1 1 2 2 1" | xdotool type --delay 20 --file -
xdotool key --clearmodifiers Return
expect_described "$title" label "Вывод" "Система неустойчива" 20
expect_described "$title" label "Пояснение вывода" \
    "2 корня в правой полуплоскости: система неустойчива." 5
expect_described "$title" label "Полином" "D(p) = p^4 + p^3 + 2p^2 + 2p + 1, степень 4" 5
expect_described "$title" label "Условие Гурвица" "условие Гурвица не выполнено" 5
xdotool windowfocus --sync "$labwin" key --clearmodifiers ctrl+2
expect_described "$title" label "Особые строки таблицы Рауса" "Перемен знака в первом столбце: 2." 10
expect_described "$title" label "Особые строки таблицы Рауса" \
    "Строка p^2: первый элемент равен нулю, заменён на малое ε > 0" 5
xdotool windowfocus --sync "$labwin" key --clearmodifiers ctrl+3
expect_described "$title" label "Число корней" \
    "Справа от мнимой оси 2 корня, на мнимой оси 0 корней, слева 2 корня." 10
# A new polynomial: the descriptions follow.
xdotool windowfocus --sync "$labwin" key --clearmodifiers ctrl+l
printf '%s' "1 2 1" | xdotool type --delay 20 --file -
xdotool key --clearmodifiers Return
expect_described "$title" label "Вывод" "Система устойчива" 20
expect_described "$title" label "Число корней" \
    "Справа от мнимой оси 0 корней, на мнимой оси 0 корней, слева 2 корня." 5
xdotool windowfocus --sync "$labwin" key --clearmodifiers ctrl+q
wait_exit "$app" 20
status=$exit_status
app=""
[ "$status" -eq 0 ] || fail "zelmar-lab ended with $status: $(cat "$work/lab.log")"

echo "PASS: windows, fields, buttons, results and the diagram announced by name"
