# shellcheck shell=bash
# Shared by the scripts that drive the real programs on a virtual screen (sourced, not run).
# The caller defines fail(); begin_session gives it $work, a scratch folder, and a clean-up on exit
# that stops the program under test ($app) and the screen ($xvfb).

# Under pipefail a reader that stops early (head, grep -q) kills a writer with SIGPIPE and fails
# the pipe: the scripts read pipes to the end (sed -n 1p, grep >/dev/null).

# A screen of our own at 96 dots per inch, 1280x1024 unless $screen_size says otherwise (as
# WIDTHxHEIGHT); Xvfb picks a free display number. Further Xvfb options may follow. Sets $xvfb to
# its process and exports DISPLAY for the xcb platform.
# -noreset: the programs check the display with a connection of their own before Qt opens its
# one; a server that resets when its last client leaves could drop Qt's connection in between.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${screen_size:-1280x1024}x24" -dpi 96 -nolisten tcp -noreset "$@" \
        3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    # The number is complete once its line has ended.
    local deadline=$(($(now_ms) + 60000))
    until [ "$(wc -l <"$work/display")" -ge 1 ] || [ "$(now_ms)" -ge "$deadline" ] ||
        ! kill -0 "$xvfb" 2>/dev/null; do
        sleep 0.1
    done
    [ "$(wc -l <"$work/display")" -ge 1 ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(tr -d '\n' <"$work/display")"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

now_ms() { date +%s%3N; }

# Gives a window the keyboard through the window manager and waits until it has it.
focus_window() { # id
    local deadline=$(($(now_ms) + 5000))
    xdotool windowactivate "$1" 2>/dev/null || true
    until [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.1
        xdotool windowactivate "$1" 2>/dev/null || true
    done
}

# Waits until a visible window's name matches, up to the given seconds; prints its id.
wait_window() { # regex seconds
    local deadline=$(($(now_ms) + $2 * 1000)) id
    while [ "$(now_ms)" -lt "$deadline" ]; do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_window that also brackets when the window appeared, in now_ms terms: sets $window_id,
# $shown_by (the end of the search that saw it) and $shown_after (the start of the last search
# that did not, or of the wait when none missed: $misses is then 0). On a busy machine searches
# lag; what is concluded from the bounds holds however slow they are.
wait_window_span() { # regex seconds
    local start deadline id
    start=$(now_ms)
    deadline=$((start + $2 * 1000))
    shown_after=$start misses=0
    while :; do
        start=$(now_ms)
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | sed -n 1p) && [ -n "$id" ]; then
            window_id=$id shown_by=$(now_ms)
            return 0
        fi
        shown_after=$start misses=$((misses + 1))
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Waits until no visible window's name matches, up to the given seconds.
wait_gone() { # regex seconds
    local deadline=$(($(now_ms) + $2 * 1000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Runs a command until it succeeds, up to the given seconds; its status is the last run's.
wait_until() { # seconds command...
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The colour of one pixel of the screen as it is now, as #RRGGBB.
screen_pixel() { # x y
    import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | sed -n 1p
}

# Waits until a pixel of the screen has the given colour, up to the given seconds: a window is
# painted some time after it is mapped, later on a busy machine.
wait_pixel() { # x y colour seconds
    local deadline=$(($(now_ms) + $4 * 1000))
    while [ "$(screen_pixel "$1" "$2")" != "$3" ]; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Waits until a region of the screen stays the same over half a second, up to the given seconds:
# what a program paints after some input has reached the screen.
wait_still() { # WxH+X+Y seconds
    local deadline=$(($(now_ms) + $2 * 1000)) before="$work/still_before.png" after="$work/still_after.png"
    import -window root -crop "$1" +repage "$before"
    while :; do
        sleep 0.5
        import -window root -crop "$1" +repage "$after"
        [ "$(compare -metric AE "$before" "$after" null: 2>&1)" != 0 ] || return 0
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        mv "$after" "$before"
    done
}

# A window's outer rectangle on the screen: sets X, Y, WIDTH and HEIGHT.
window_rect() { # id
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# A click at a point of a window, in window coordinates.
click_at() { # id x y
    window_rect "$1"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# Types a text into an edit field of a window: a click into it, the old text selected and replaced.
type_into() { # id x y text
    click_at "$1" "$2" "$3"
    xdotool key --clearmodifiers ctrl+a
    # From a file, so that a text such as "-3" is not taken for an option.
    printf '%s' "$4" | xdotool type --delay 20 --file -
}

# The clipboard's text, or an error while no program serves it.
clipboard() { xclip -o -selection clipboard 2>/dev/null; }

# The text of an edit field of a window, as the user gets it: click, select all, copy. A marker
# put on the clipboard first tells the copy apart from what was there before, so the wait ends
# when the program has answered, however long it takes.
copied() { # id x y
    local marker="zelmar-e2e-marker-$$-$RANDOM" text
    printf '%s' "$marker" | xclip -selection clipboard >/dev/null 2>&1
    wait_until 30 eval '[ "$(clipboard)" = "$marker" ]' || fail "the clipboard does not take a text"
    click_at "$1" "$2" "$3"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_until 30 eval 'text=$(clipboard) && [ "$text" != "$marker" ]' ||
        fail "nothing was copied from the field at ($2,$3) of window $1"
    printf '%s' "$text"
}

# Alt+<key> to a window: the "&Close" buttons answer Alt+C.
alt_key() { # id key
    xdotool windowfocus --sync "$1" key --clearmodifiers "alt+$2"
}

# A registry file with the settings given as name=dword pairs (or name='"text"'), in the export
# format the store reads (UTF-8 is accepted beside UTF-16LE).
seed_store() { # file name=value...
    local file=$1 pair
    shift
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF]\r\n'
        for pair in "$@"; do
            case ${pair#*=} in
            \"*) printf '"%s"=%s\r\n' "${pair%%=*}" "${pair#*=}" ;; # a text, given quoted
            *) printf '"%s"=dword:%08x\r\n' "${pair%%=*}" "${pair#*=}" ;;
            esac
        done
    } >"$file"
}

# Waits up to the given seconds for a program started in the background to end and sets
# $exit_status to its status; fails when it is still running. (Not in a $(...): the program is a
# child of this shell only.)
wait_exit() { # pid seconds
    local deadline=$(($(now_ms) + $2 * 1000))
    while kill -0 "$1" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
    kill -0 "$1" 2>/dev/null && fail "process $1 did not end"
    exit_status=0
    wait "$1" || exit_status=$?
}

# Exits with 77 (skipped) naming the first tool that is not installed.
skip_without() { # tool...
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# A desktop on the virtual screen: openbox with its stock settings and a tint2 taskbar along the
# bottom edge. Returns once the window manager has announced itself and the taskbar is mapped.
start_desktop() {
    export XDG_CONFIG_HOME="$work/config"
    mkdir -p "$XDG_CONFIG_HOME"
    local deadline=$(($(now_ms) + 10000))
    until xprop -root >/dev/null 2>&1; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the display $DISPLAY cannot be reached: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    openbox --config-file /etc/xdg/openbox/rc.xml >"$work/openbox.log" 2>&1 &
    helpers+=($!)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "openbox did not start: $(cat "$work/openbox.log")"
        sleep 0.1
    done
    tint2 -c /etc/xdg/tint2/tint2rc >"$work/tint2.log" 2>&1 &
    helpers+=($!)
    wait_window '^tint2$' 10 >/dev/null || fail "tint2 did not start: $(cat "$work/tint2.log")"
    # The work area shrinks by the taskbar's strut once the window manager has read it.
    sleep 0.5
}

# A window's outer rectangle on the screen, also under a window manager that reparents it: sets
# X, Y, WIDTH and HEIGHT.
screen_rect() { # id
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Whether a window's outer rectangle stands at the given place of the screen now.
window_at() { # id x y
    screen_rect "$1" 2>/dev/null && [ "$X,$Y" = "$2,$3" ]
}

# The windows that the window manager manages, as decimal ids, one a line.
managed_windows() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | sed 's/^[^#]*#//; s/,/ /g'); do
        printf '%d\n' "$id"
    done
}

# Whether a taskbar shows the window: it is managed, not marked to be skipped and of a kind that
# taskbars list.
has_taskbar_entry() { # id
    managed_windows | grep -x "$1" >/dev/null || return 1
    ! xprop -id "$1" _NET_WM_STATE | grep _NET_WM_STATE_SKIP_TASKBAR >/dev/null || return 1
    ! xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -E 'TYPE_(DOCK|DESKTOP|TOOLBAR|MENU|SPLASH|UTILITY)' >/dev/null
}

# Each process is waited for, so that nothing of the test outlives it.
session_cleanup() {
    local p
    for p in "$app" "${helpers[@]}" "$xvfb"; do
        [ -z "$p" ] || { kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; } || true
    done
    rm -rf "$work"
}

# Under set -e a failing command that nothing checks ends the script; this says where. Through
# fail() when the caller has defined it, so that a screenshot is kept as for any failure.
session_error() { # status line file command
    local where="${3##*/}:$2: $4 exited $1"
    if declare -F fail >/dev/null; then
        trap - ERR
        fail "$where"
    fi
    echo "FAIL: $where"
}

begin_session() {
    # Only under set -e: a script without it checks the statuses it wants itself.
    if [[ $- == *e* ]]; then
        set -E
        trap 'session_error "$?" "$LINENO" "${BASH_SOURCE[0]:-$0}" "$BASH_COMMAND"' ERR
    fi
    work=$(mktemp -d)
    app=""
    xvfb=""
    helpers=() # further processes of the session, stopped with it
    trap session_cleanup EXIT
}
