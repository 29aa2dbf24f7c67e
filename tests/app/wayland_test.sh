#!/bin/sh
# The real program on Wayland, on weston 10 in an Xvfb of the test's own: the
# window is translucent as the compositor shows it, with no warning about its
# opacity; and the clipboard at 64 MiB of one-line hex in the input box and at the
# array made of it in the output box: a paste from wl-copy, a copy read by
# wl-paste, a reader stopped for a while and resumed, each read exactly as
# hexloom-format --lf writes it. The window's longest wait in each (the longest
# time between its frames) is printed beside its goal; the test fails only on a
# wait past a generous bound, a hang, or bytes that differ.
# Usage: wayland_test.sh path/to/hexloom path/to/hexloom-format
# HEXLOOM_SCREENSHOT=FILE keeps the screenshot the translucency is read from;
# HEXLOOM_STOPPED_SECONDS (30) is how long the reader is held stopped.
set -eu
program=$1 formatter=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/window.sh"
. "$top/tools/lib/wayland.sh"
work=$(mktemp -d)
xvfb="" app="" weston="" copier="" reader=""
end_test() {
    for started in "$copier" "$reader"; do
        [ -z "$started" ] || kill -CONT "$started" 2>/dev/null || true
        [ -z "$started" ] || kill "$started" 2>/dev/null || true
    done
    [ -z "$app" ] || kill "$app" 2>/dev/null || true
    app=""
    end_weston
}
end_first=end_test
end_started_on_exit

# A wait longer than this is a hang, not a slow machine.
hang_ms=5000
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_xvfb || { echo "FAIL: no X server for the test"; exit 1; }
# Stripes of black and white a pixel wide: the window's blend shows against both.
python3 -c "
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 1, 8, 2, 0, 0, 0))
    + chunk(b'IDAT', zlib.compress(bytes([0, 0, 0, 0, 255, 255, 255]))) + chunk(b'IEND', b''))
" >"$work/stripes.png"
start_weston "$work/stripes.png" || { echo "FAIL: no compositor for the test"; exit 1; }
# The pointer out of the way, in the corner window_blend.py leaves out: weston
# takes it from where it came in.
xdotool mousemove 1200 700; xdotool mousemove 1279 799

WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "$program" >"$work/out" 2>"$work/err" &
app=$!

# The window is found on the screen: where weston put it, and its size.
window_found() {
    screenshot "$work/screen.png" 2>/dev/null &&
        set -- $("$top/tests/app/window_blend.py" "$work/screen.png" 2>/dev/null) &&
        [ "$#" -eq 5 ] && left=$1 wintop=$2 WIDTH=$3 HEIGHT=$4
}
if ! wait_for 60 window_found; then
    echo "FAIL: no window on the screen"; cat "$work/err" | grep -v '^\[' | tail -20; exit 1
fi
# The fade-in takes about a tenth of a second.
sleep 1
screenshot "$work/screen.png"
[ -z "${HEXLOOM_SCREENSHOT:-}" ] || cp "$work/screen.png" "$HEXLOOM_SCREENSHOT"
set -- $("$top/tests/app/window_blend.py" "$work/screen.png")
left=$1 wintop=$2 WIDTH=$3 HEIGHT=$4 opacity=$5
if [ "${opacity%.*}" -eq 234 ]; then
    echo "ok   the compositor blends the window at $opacity/255 (${WIDTH}x$HEIGHT at $left,$wintop)"
else
    fail "the window is blended at $opacity/255, not 234"
fi

# A click on a control, as press() in window.sh, at the window's place on the screen.
press_on_screen() {
    # shellcheck disable=SC2046 # the numbers a word each
    set -- "$1" $("$top/tools/lib/layout.py" --form) $("$top/tools/lib/layout.py" "$1")
    frame=$(((WIDTH - $2) / 2))
    xdotool mousemove $((left + frame + $4)) $((wintop + HEIGHT - $3 - frame + $5)) click 1
    xdotool mousemove 1279 799
}

# The system menu and the font dialog fade in too.
xdotool key alt+space; sleep 0.5; xdotool key Escape
press_on_screen bsknbtn_font; sleep 1; xdotool key Escape; sleep 0.5
warnings=$(grep -c "does not support setting window opacity" "$work/err" || true)
if [ "$warnings" -eq 0 ]; then
    echo "ok   no warning about the window's opacity, with the system menu and the font dialog opened"
else
    fail "$warnings warnings about the window's opacity"
fi

# 64 MiB of hex on one line: the sample dump's bytes over and over.
python3 -c "
import subprocess, sys
pairs = subprocess.run(['$top/tools/lib/sample_dump.sh'], capture_output=True, text=True).stdout.split()
line = (' '.join(pairs) + ' ').encode()
size = 64 << 20
sys.stdout.buffer.write((line * (size // len(line) + 1))[:size - 1] + b' ')
" >"$work/dump.txt"
"$formatter" --lf "$work/dump.txt" "$work/array.txt"

now() { date +%s%6N; }
# Prints the window's longest wait since $1, beside the goal.
report_wait() {
    set -- "$1" "$2" $("$top/tests/app/frame_gaps.py" "$work/err" "$1" "$(now)")
    echo "     $2: the window's longest wait $3 ms over $4 frames (goal: within 50 ms)"
    [ "$3" -le "$hang_ms" ] || fail "$2: the window waited $3 ms"
}
# Reads the clipboard into $1 with wl-paste, as another program does. wl-copy and
# wl-paste take the keyboard for a moment to reach the clipboard: keys wait for it
# to come back.
read_clipboard() { timeout 120 wl-paste --no-newline >"$1"; read_status=$?; sleep 1; return $read_status; }
# Selects all in the box with the focus, copies it, and reads it into $1 until it
# is $2's bytes, while the box may still be taking them. The boxes are reached
# with keys: weston's pointer does not follow a pointer xdotool moves, so a click
# lands where weston last saw it.
copy_until_equal() {
    tries=0
    while :; do
        xdotool key ctrl+a ctrl+c
        read_clipboard "$1" 2>/dev/null && cmp -s "$1" "$2" && return 0
        tries=$((tries + 1))
        [ "$tries" -lt 90 ] || return 1
    done
}

timeout 300 wl-copy --foreground --type text/plain <"$work/dump.txt" &
copier=$!
offered() { wl-paste --list-types 2>/dev/null | grep -q text/plain; }
wait_for 20 offered || fail "wl-copy does not serve the clipboard"
sleep 1
# The input box has had the focus since the start.
start=$(now)
xdotool key ctrl+v
sleep 3
report_wait "$start" "paste of 64 MiB from wl-copy"
kill "$copier" 2>/dev/null; wait "$copier" 2>/dev/null || true
copier=""
# Else weston's own copy of wl-copy's text would pass for the box's.
wl-copy --clear
sleep 1

start=$(now)
if copy_until_equal "$work/pasted.txt" "$work/dump.txt"; then
    echo "ok   wl-paste reads the 64 MiB input box's copy exactly"
else
    fail "wl-paste read $(wc -c <"$work/pasted.txt") bytes of the input box's copy, not the dump"
fi
report_wait "$start" "copy of the input box and its read by wl-paste"

# Ctrl+Return converts wherever the focus is; the output box, which takes no
# focus while it is converted into, is two tab stops on once the conversion is
# done.
start=$(now)
xdotool key ctrl+Return
sleep 20
xdotool key Tab Tab
if copy_until_equal "$work/array-read.txt" "$work/array.txt"; then
    echo "ok   wl-paste reads the output box's $(wc -c <"$work/array.txt")-byte array as hexloom-format --lf writes it"
else
    fail "wl-paste read $(wc -c <"$work/array-read.txt") bytes of the output box's array, not hexloom-format's"
fi
report_wait "$start" "conversion, copy of the array and its read by wl-paste"

# A reader stopped before it takes the array holds only itself, as `wl-paste |
# less` does: wl-paste hands the pipe to a child of its own, so what stops is the
# program it writes to, and the pipes fill.
wl-paste --no-newline | cat >"$work/stopped.txt" &
reader=$!
kill -STOP "$reader"
start=$(now)
sleep "${HEXLOOM_STOPPED_SECONDS:-30}"
report_wait "$start" "a reader stopped for ${HEXLOOM_STOPPED_SECONDS:-30} s"
kill -CONT "$reader" 2>/dev/null || true
ended() { ! kill -0 "$reader" 2>/dev/null; }
wait_for 120 ended || fail "the resumed reader did not end"
wait "$reader" 2>/dev/null || true
reader=""
if cmp -s "$work/stopped.txt" "$work/array.txt"; then
    echo "ok   the reader stopped and resumed gets the whole array"
else
    fail "the reader stopped and resumed got $(wc -c <"$work/stopped.txt") bytes, not the array"
fi

# Alt+F4 closes the window: the program ends with 0.
xdotool key alt+F4
app_ended() { ! kill -0 "$app" 2>/dev/null; }
if wait_for 30 app_ended; then
    status=0
    wait "$app" || status=$?
    app=""
    if [ "$status" -eq 0 ]; then echo "ok   the program ended with 0"; else fail "exit status $status"; fi
else
    fail "still running 30 s after Alt+F4"
fi

[ "$failures" -eq 0 ] || { grep -v '^\[' "$work/err" | tail -20; exit 1; }
