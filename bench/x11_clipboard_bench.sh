#!/bin/sh
# The clipboard path of the real program on X11, as a user takes it: another
# program (xclip) copies a dump on one line, it is pasted into the input box,
# converted, the output selected and copied, and other programs read it: at once,
# again, and stopped for 5 s halfway; then the array itself is copied by another
# program and pasted into the input box. While it runs, a checker pings the window
# every 50 ms (_NET_WM_PING, as a window manager tells a hung window).
# Prints, for each step, its time, the longest wait of the window beside the goal,
# and the program's peak and present memory after it. Fails when any read is not
# exactly what hexloom-format writes.
# Usage: bench/x11_clipboard_bench.sh [MIB...]   (sizes of the hex text on one line,
#        64 by default; builds into build/ first)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
sizes=${*:-64}
. "$top/tools/lib/window.sh"
. "$top/tools/lib/steps.sh"
work=$(mktemp -d)
xvfb="" app="" clipboard=""
end_started_on_exit
. "$top/tools/lib/check.sh"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target hexloom hexloom-format x11_window_ping >/dev/null
start_xvfb

memory() { awk -v f="$1:" '$1 == f { printf "%d", $2 / 1024 }' "/proc/$app/status"; }
end_step() {
    leave_step
    reported() { grep -q "^$step_name " "$work/ping" 2>/dev/null; }
    wait_for 15 reported || true
    unanswered=$(awk -v s="$step_name" 'index($0, s " ") == 1 { n = split($0, f, " "); u += f[n] }
                                        END { if (u) printf " (%d unanswered)", u }' "$work/ping")
    printf '  %-46s %6d ms %6s ms%s (goal 50) %6s MiB peak %6s MiB now\n' "$step_name" "$took" \
        "$(longest ping)" "$unanswered" "$(memory VmHWM)" "$(memory VmRSS)"
}
# Exactly hexloom-format's bytes.
same() { cmp -s "$work/$1" "$work/$2"; }
read_clipboard() { xclip -o -selection clipboard >"$work/$1"; }
# Copies the box's text until another program reads FILE's text back.
copied_back() {
    press "$1"
    xdotool key ctrl+a ctrl+c
    # Until a paste has arrived the box's copy changes nothing, and the other
    # program, which offers no TIMESTAMP, still holds the clipboard. xclip, busy
    # handing the paste a piece at a time, drops a request that comes meanwhile:
    # it is asked again.
    timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx TIMESTAMP ||
        return 1
    read_clipboard got && same "$2" got
}
reads_back() { wait_for 300 copied_back "$1" "$2"; }
pasted_as() {
    step "$1"
    serve_clipboard "$work/$2"
    press bsknrichedt_aob
    xdotool key ctrl+a ctrl+v
    check "$1: the input box holds exactly what was copied" reads_back bsknrichedt_aob "$2"
    stop_serving_clipboard
    end_step
}

for size in $sizes; do
    echo "$size MiB of hex on one line:"
    head -c $((size << 19)) /dev/urandom | xxd -p | tr -d '\n' >"$work/hex"
    "$build/src/cli/hexloom-format" --lf "$work/hex" "$work/array"
    "$build/src/app/hexloom" >"$work/app.log" 2>&1 &
    app=$!
    wait_for_window "$app" || { echo "hexloom did not open"; cat "$work/app.log"; exit 1; }
    : >"$work/ping"
    step start
    "$build/bench/x11_window_ping" "$window" "$work/ping" "$work/step" &
    sleep 2
    end_step

    pasted_as "paste of the hex from another program" hex
    step "conversion, select all, copy, read"
    press bsknbtn_format
    check "the array copied from the output box is hexloom-format's" \
        reads_back bsknrichedt_fmt array
    end_step
    step "another program reads it again"
    check "a second read is exact" eval 'read_clipboard got && same array got'
    end_step
    step "a reader stopped 5 s halfway"
    xclip -o -selection clipboard >"$work/got" &
    reader=$!
    sleep 0.3
    # A small copy may be read already.
    kill -STOP "$reader" 2>/dev/null || true
    sleep 5
    kill -CONT "$reader" 2>/dev/null || true
    check "the stopped reader gets the whole copy" eval 'wait $reader && same array got'
    end_step
    pasted_as "paste of the array from another program" array

    step "close"
    close_window "$app"
    app=""
    check "the program ends with status 0" test "$status" = 0
    leave_step
    printf '  %-46s %6d ms\n' close "$took"
done
exit "$failures"
