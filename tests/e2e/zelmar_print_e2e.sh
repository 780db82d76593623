#!/usr/bin/env bash
# zelmar printing on a real print queue: a CUPS server of the test's own with a PDF queue
# (cups-pdf) as its default printer. With printing enabled, "Печать" in the Hurwitz-3 calculator
# must give one page with the window's picture at the top-left corner at its size on the screen,
# and "печать" in the diagram window one page with the frame, grid and dots at their pixel
# coordinates in the printer's own pixels. Without a printer the same presses show "There is no
# default printer currently selected." and the program goes on to a clean exit.
#
# usage: zelmar_print_e2e.sh <zelmar_store binary> <print probe> <folder for failure files>
# Exits 77 (skipped) when a tool is missing, when not root (cups-pdf is a backend that only runs as
# root, and its per-queue settings live in /etc/cups) or when AppArmor confines cupsd.
#
# The PDF is collected through cups-pdf's per-queue settings: for the device cups-pdf:/<name> the
# backend reads /etc/cups/cups-pdf-<name>.conf instead of cups-pdf.conf, so the test writes one for
# its queue naming its own output, spool and log folders. Pages land there and nowhere else, with
# no other user's files to tell apart; the file is removed at the end.
set -euo pipefail

bin=$1
probe=$2
artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in cupsd lpadmin lpstat lpinfo Xvfb xdotool import convert compare pdfinfo pdftoppm; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
backend=/usr/lib/cups/backend/cups-pdf
[ -e "$backend" ] || skip "the cups-pdf backend is missing (install printer-driver-cups-pdf)"
[ "$(id -u)" -eq 0 ] || skip "not root: cups-pdf runs only from a root cupsd and is set up in /etc/cups"
[ -w /etc/cups ] || skip "/etc/cups is not writable"
profiles=/sys/kernel/security/apparmor/profiles
if [ -r "$profiles" ] && grep -Eq '^/usr/(sbin/cupsd|lib/cups/backend/cups-pdf) \(enforce\)' "$profiles"; then
    skip "AppArmor confines cupsd and cups-pdf to the system's folders (aa-complain them to run this)"
fi

work=$(mktemp -d /tmp/zelmar-print.XXXXXX)
# The filters run as lp and read the spool below.
chmod 0755 "$work"
queue="zelmar_print_$$"
queue_conf="/etc/cups/cups-pdf-$queue.conf"
app=""
xvfb=""
cupsd_pid=""
cleanup() {
    # cupsd writes its job cache as it stops, so it must be gone before its folders go.
    local p
    for p in "$app" "$cupsd_pid" "$xvfb"; do
        [ -z "$p" ] || { kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; } || true
    done
    rm -f "$queue_conf"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && import -window root "$work/failure.png" 2>/dev/null; then
        cp "$work/failure.png" "$artifacts/zelmar_print_e2e_failure.png" || true
    fi
    for f in "$work"/log/*; do
        [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -n 30 "$f"; }
    done
    exit 1
}

# shellcheck source=tests/e2e/xvfb_lib.sh
. "$here/xvfb_lib.sh"

# --- the print server
mkdir -p "$work"/{root,spool,cache,state,log,out,cpspool,home,client}
cat >"$work/root/cups-files.conf" <<EOF
ServerRoot $work/root
RequestRoot $work/spool
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
EOF
# Only its own socket, nothing announced, no authentication: the server lives for this test.
cat >"$work/root/cupsd.conf" <<EOF
LogLevel info
Listen $work/cups.sock
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$queue_conf" <<EOF
Out $work/out
Spool $work/cpspool
Log $work/log
LogType 3
Grp root
EOF

env -u CUPS_SERVER -u CUPS_SERVERROOT \
    cupsd -f -c "$work/root/cupsd.conf" -s "$work/root/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
# Every client from here on (lpadmin, lpstat, the probe, zelmar) asks this server only, and no
# lpoptions of the machine's or of root's chooses another default.
export CUPS_SERVER="$work/cups.sock" CUPS_SERVERROOT="$work/client" HOME="$work/home"
# lpstat -r succeeds whether or not the server answers; only its words tell.
cups_up() { [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
wait_until 60 cups_up || fail "cupsd did not start"

# The whole list is read (awk stopping early would end lpinfo with a broken pipe), and a list
# that does not come, as on a busy machine, leaves the PPD's usual path.
ppd=$(lpinfo -m 2>>"$work/log/lpinfo.log" | awk '!ppd && /CUPS-PDF_opt\.ppd/ { ppd = $1 } END { print ppd }') ||
    ppd=""
if [ -n "$ppd" ]; then
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -m "$ppd" 2>>"$work/log/lpadmin.log"
else
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
        2>>"$work/log/lpadmin.log"
fi || fail "lpadmin could not add the PDF queue"
lpadmin -d "$queue" || fail "lpadmin could not make the queue the default"

start_xvfb

# What Qt makes of this screen and queue: the picture's size is measured in screen pixels per inch,
# the diagram in the printer's pixels.
read -r _ sdpi sdpi_y _ < <("$probe" | grep '^screen ')
read -r _ pname pdpi pdpi_y < <("$probe" | grep '^printer ')
[ "$pname" = "$queue" ] || fail "Qt's default printer is '$pname', not the test's queue $queue"
[ "$sdpi" = "$sdpi_y" ] && [ "$pdpi" = "$pdpi_y" ] || fail "unequal resolutions: screen $sdpi x $sdpi_y, printer $pdpi x $pdpi_y"
[[ "$sdpi" =~ ^[0-9]+$ ]] && [[ "$pdpi" =~ ^[0-9]+$ ]] || fail "resolutions not whole: $sdpi, $pdpi"
echo "screen $sdpi dpi, queue $queue at $pdpi dpi"

pdfs() { find "$work/out" -name '*.pdf' | sort; }
# Waits until the server has no job left and the given number of PDFs have come out; sets $pdf to
# the newest.
wait_pdf() { # count what
    local deadline=$(($(now_ms) + 60000))
    while [ "$(now_ms)" -lt "$deadline" ]; do
        if [ -z "$(lpstat -W not-completed -o 2>/dev/null)" ] && [ "$(pdfs | wc -l)" -ge "$1" ]; then
            [ "$(pdfs | wc -l)" -eq "$1" ] || fail "$2: $(pdfs | wc -l) PDFs, expected $1"
            pdf=$(ls -t "$work"/out/*.pdf | head -1)
            return 0
        fi
        sleep 0.2
    done
    fail "$2: no PDF came out ($(lpstat -W all -o -l 2>&1 | tr '\n' ' '))"
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
# Brightness (0 black, 1 white) of a region of an image: its minima, maxima or mean.
gray() { # image WxH+X+Y fx
    convert "$1" -crop "$2" +repage -colorspace Gray -format "%[fx:$3]" info:
}
green_count() { # image WxH+X+Y
    convert "$1" -crop "$2" +repage -fx '(r<0.25 && g>0.37 && g<0.63 && b<0.25) ? 1 : 0' \
        -format '%[fx:round(mean*w*h)]' info:
}

# --- zelmar with printing enabled, menu layout 1
store="$work/zelmar.reg"
seed_store "$store" PECH=1 nolekran=0
"$bin" "$store" >"$work/log/zelmar.log" 2>&1 &
app=$!

menu_title='^Какой критерий нужен$'
menu=$(wait_window "$menu_title" 60) || fail "no menu: $(cat "$work/log/zelmar.log")"
# The strip's buttons, in window coordinates (dialog frame 3, caption 19).
open_gurv3() { click_at "$menu" $((3 + 56 + 37)) $((22 + 12)); }
open_vish() { click_at "$menu" $((3 + 200 + 48)) $((22 + 12)); }
# The calculators are sizeable: frame 4, caption 19.
cx=4
cy=23

# --- "Печать" in the Hurwitz-3 calculator
open_gurv3
calc=$(wait_window 'Гурвица 3' 30) || fail "the Hurwitz-3 window did not open"
for f in "56 1" "184 3" "312 3" "440 1"; do
    set -- $f
    type_into "$calc" $((cx + $1 + 60)) $((cy + 72 + 10)) "$2"
done
click_at "$calc" $((cx + 56 + 37)) $((cy + 128 + 12))
# The mouse rests on "Печать" before the screen is taken, so the printed picture shows the same.
window_rect "$calc"
xdotool mousemove $((X + cx + 288 + 37)) $((Y + cy + 128 + 12))
cw=$((WIDTH - 2 * cx))
ch=$((HEIGHT - cy - cx))
wait_still "${cw}x${ch}+$((X + cx))+$((Y + cy))" 30 || fail "the calculator's window does not settle"
import -window root "$work/calc_screen.png"
convert "$work/calc_screen.png" -crop "${cw}x${ch}+$((X + cx))+$((Y + cy))" +repage "$work/calc_client.png"
xdotool click 1
wait_pdf 1 "the calculator's page"
[ "$(pages "$pdf")" = 1 ] || fail "the calculator's PDF has $(pages "$pdf") pages"

# At the screen's resolution the picture is the client area, pixel for pixel, from the corner on.
pdftoppm -r "$sdpi" -png -singlefile "$pdf" "$work/calc_page"
read -r w h x y < <(convert "$work/calc_page.png" -bordercolor white -border 1 -fuzz 2% -trim \
    -format '%w %h %X %Y\n' info:)
[ "$x" = "+1" ] && [ "$y" = "+1" ] || fail "the calculator's picture starts at ($x,$y) on the page, not at its corner"
[ "$w" -ge "$cw" ] && [ "$w" -le $((cw + 1)) ] && [ "$h" -ge "$ch" ] && [ "$h" -le $((ch + 1)) ] ||
    fail "the calculator's picture is ${w}x${h} screen pixels on paper, the window's client area ${cw}x${ch}"
# Ten times finer, its edges to a tenth of a screen pixel; averaged back, it is the window's image.
pdftoppm -r $((10 * sdpi)) -x 0 -y 0 -W $((10 * cw + 40)) -H $((10 * ch + 40)) -png -singlefile \
    "$pdf" "$work/calc_fine"
read -r w h < <(convert "$work/calc_fine.png" -bordercolor white -border 1 -fuzz 2% -trim \
    -format '%w %h\n' info:)
[ $((w - 10 * cw)) -ge -3 ] && [ $((w - 10 * cw)) -le 3 ] && [ $((h - 10 * ch)) -ge -3 ] &&
    [ $((h - 10 * ch)) -le 3 ] ||
    fail "the calculator's picture is ${w}x${h} at ten times the screen's resolution, expected $((10 * cw))x$((10 * ch))"
convert "$work/calc_fine.png" -crop "$((10 * cw))x$((10 * ch))+0+0" +repage -filter box \
    -resize "${cw}x${ch}!" "$work/calc_printed.png"
ncc=$(compare -metric NCC "$work/calc_client.png" "$work/calc_printed.png" null: 2>&1 || true)
below 0.9 "$ncc" ||
    fail "the printed picture is not the window's (correlation $ncc)"
echo "calculator: one page, picture ${cw}x${ch} px at the corner, correlation $ncc"

alt_key "$calc" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"

# --- "печать" in the diagram, with the points (3, 3) and (1, 1)
open_vish
vish=$(wait_window 'Вышнеградского' 30) || fail "the Vyshnegradsky window did not open"
# А3..А0 = 8, 4, 2, 1: A = B = 1.
for f in "56 8" "184 4" "312 2" "440 1"; do
    set -- $f
    type_into "$vish" $((cx + $1 + 60)) $((cy + 72 + 10)) "$2"
done
click_at "$vish" $((cx + 56 + 37)) $((cy + 160 + 12))
click_at "$vish" $((cx + 136 + 37)) $((cy + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 30) || fail "the diagram did not open"
click_at "$diagram" $((cx + 456 + 37)) $((cy + 12))
wait_pdf 2 "the diagram's page"
[ "$(pages "$pdf")" = 1 ] || fail "the diagram's PDF has $(pages "$pdf") pages"

# At the printer's resolution a page pixel is a printer pixel: every line one pixel wide at its
# screen coordinate. A line leaves out its end pixel, so (480, 480) stays blank.
pdftoppm -r "$pdpi" -x 0 -y 0 -W 600 -H 600 -png -singlefile "$pdf" "$work/diagram"
d="$work/diagram.png"
for p in 20 86 151 217 283 349 414 480; do
    below "$(gray "$d" "1x460+$p+20" maxima)" 0.6 || fail "the column $p is not dark from row 20 to 479"
    below "$(gray "$d" "460x1+20+$p" maxima)" 0.6 || fail "the row $p is not dark from column 20 to 479"
    for n in $((p - 2)) $((p + 2)); do
        below 0.85 "$(gray "$d" "1x460+$n+20" mean)" || fail "the column $n beside a line is dark"
        below 0.85 "$(gray "$d" "460x1+20+$n" mean)" || fail "the row $n beside a line is dark"
    done
done
# Radius-5 dots filled green: (3, 3) at (217, 283), (1, 1) at (86, 414); no other green.
for p in "217 283" "86 414"; do
    set -- $p
    read -r w h x y < <(convert "$d" -crop "15x15+$(($1 - 7))+$(($2 - 7))" +repage \
        -fx '(r<0.25 && g>0.37 && g<0.63 && b<0.25) ? 1 : 0' -trim -format '%w %h %X %Y\n' info:)
    # The green disc's centre, doubled, in the 15 x 15 crop around the expected one.
    cx2=$((2 * ${x#+} + w - 1))
    cy2=$((2 * ${y#+} + h - 1))
    [ "$w" -ge 6 ] && [ "$w" -le 10 ] && [ "$h" -ge 6 ] && [ "$h" -le 10 ] &&
        [ "$cx2" -ge 11 ] && [ "$cx2" -le 17 ] && [ "$cy2" -ge 11 ] && [ "$cy2" -le 17 ] ||
        fail "the dot at ($1,$2): its green is ${w}x${h} at $x,$y in the crop around it"
done
in_dots=$(($(green_count "$d" "15x15+210+276") + $(green_count "$d" "15x15+79+407")))
all=$(green_count "$d" "600x600+0+0")
[ "$in_dots" -ge 50 ] && [ "$all" -eq "$in_dots" ] || fail "green pixels: $in_dots in the dots, $all in all"
# Below the frame the page is blank.
pdftoppm -r 150 -png -singlefile "$pdf" "$work/diagram_page"
top=$(((490 * 150 + pdpi - 1) / pdpi))
read -r pw ph < <(convert "$work/diagram_page.png" -format '%w %h\n' info:)
[ "$(gray "$work/diagram_page.png" "${pw}x$((ph - top))+0+$top" minima)" = 1 ] ||
    fail "the diagram's page is not blank below the frame"
echo "diagram: one page, frame and grid at 20..480 printer pixels, dots at (217,283) and (86,414)"

alt_key "$diagram" c
wait_gone '^Vishnegrad_Form$' 30 || fail "the diagram did not close"
alt_key "$vish" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"

# --- no printer: the message, and the program goes on
# Dismisses the error box, which is captioned with the application's name; sets $box_size.
expect_no_printer_box() { # what
    local box
    box=$(wait_window '^zelmar$' 30) || fail "$1: no message box"
    window_rect "$box"
    # The error icon: a red disc at the box's left, there once the box is painted.
    local red=0 deadline=$(($(now_ms) + 30000))
    while [ "$red" -lt 50 ] && [ "$(now_ms)" -lt "$deadline" ]; do
        import -window root "$work/box.png"
        red=$(convert "$work/box.png" -crop "60x${HEIGHT}+${X}+${Y}" +repage \
            -fx '(r>0.8 && g<0.3 && b<0.3) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
    done
    [ "$red" -ge 50 ] || fail "$1: the message box shows no error icon"
    box_size="${WIDTH}x${HEIGHT}"
    xdotool windowfocus --sync "$box" key --clearmodifiers Return
    wait_gone '^zelmar$' 30 || fail "$1: the message box did not close"
}

# The queue deleted: the server answers, with no printer at all.
lpadmin -x "$queue" || fail "lpadmin could not delete the queue"
[ "$("$probe" | grep '^printer ')" = "printer none" ] || fail "a default printer is left"
open_gurv3
calc=$(wait_window 'Гурвица 3' 30) || fail "the Hurwitz-3 window did not open again"
click_at "$calc" $((cx + 288 + 37)) $((cy + 128 + 12))
expect_no_printer_box "the calculator without a printer"
box1=$box_size
xdotool search --onlyvisible --name 'Гурвица 3' >/dev/null || fail "the calculator closed"
alt_key "$calc" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"

# The server stopped: nothing answers.
kill "$cupsd_pid"
wait "$cupsd_pid" 2>/dev/null || true
cupsd_pid=""
open_vish
vish=$(wait_window 'Вышнеградского' 30) || fail "the Vyshnegradsky window did not open again"
click_at "$vish" $((cx + 136 + 37)) $((cy + 160 + 12))
diagram=$(wait_window '^Vishnegrad_Form$' 30) || fail "the diagram did not open again"
click_at "$diagram" $((cx + 456 + 37)) $((cy + 12))
expect_no_printer_box "the diagram without a printer"
[ "$box1" = "$box_size" ] || fail "the two messages differ: boxes of $box1 and $box_size"
# Its buttons stay hidden after the failed job; the title bar's close box still closes it.
window_rect "$diagram"
click_at "$diagram" $((WIDTH - 15)) 13
wait_gone '^Vishnegrad_Form$' 30 || fail "the diagram did not close from its title bar"
alt_key "$vish" c
menu=$(wait_window "$menu_title" 30) || fail "the menu did not come back"
alt_key "$menu" c

deadline=$(($(now_ms) + 60000))
while kill -0 "$app" 2>/dev/null && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "zelmar did not end when its menu closed"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/log/zelmar.log")"
[ "$(pdfs | wc -l)" -eq 2 ] || fail "$(pdfs | wc -l) PDFs in all, expected 2"

echo "PASS: calculator and diagram pages on the PDF queue; without a printer the message and exit 0"
