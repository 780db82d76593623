# shellcheck shell=bash
# Shared by the scripts that drive the real programs on a virtual screen (sourced, not run).
# The caller defines fail(); begin_session gives it $work, a scratch folder, and a clean-up on exit
# that stops the program under test ($app) and the screen ($xvfb).

# A screen of our own at a fixed size and 96 dots per inch; Xvfb picks a free display number.
# Further Xvfb options may follow. Sets $xvfb to its process and exports DISPLAY for the xcb
# platform.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp "$@" 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(tr -d '\n' <"$work/display")"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

now_ms() { date +%s%3N; }

# Waits until a visible window's name matches, up to the given seconds; prints its id.
wait_window() { # regex seconds
    local deadline=$(($(now_ms) + $2 * 1000)) id
    while [ "$(now_ms)" -lt "$deadline" ]; do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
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

# Alt+<key> to a window: the "&Close" buttons answer Alt+C.
alt_key() { # id key
    xdotool windowfocus --sync "$1" key --clearmodifiers "alt+$2"
}

# A registry file with the settings given as name=dword pairs, in the export format the store
# reads (UTF-8 is accepted beside UTF-16LE).
seed_store() { # file name=value...
    local file=$1 pair
    shift
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELMAR_S\\INF]\r\n'
        for pair in "$@"; do
            printf '"%s"=dword:%08x\r\n' "${pair%%=*}" "${pair#*=}"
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

session_cleanup() {
    [ -z "$app" ] || kill "$app" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}

begin_session() {
    work=$(mktemp -d)
    app=""
    xvfb=""
    trap session_cleanup EXIT
}
