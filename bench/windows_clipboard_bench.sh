#!/bin/sh
# The clipboard path of the Windows build under wine, as a user takes it: another
# program copies a dump, it is pasted into the input box, converted, the output
# selected and copied, and other programs read it: at once, again, holding the
# clipboard open, and after the program has closed. A copy made while another
# program holds the clipboard must be reported. While it runs, a checker sends the
# window WM_NULL every 50 ms, as Windows decides that a window hangs, and another
# checks an idle wine program (Notepad), so that wine's own stalls can be told from
# Hexloom's.
# Prints, for each step, its time, the longest wait of the window beside the goal
# and of the idle program; and the program's peak memory. Fails when any read is
# not exactly what hexloom-format writes, or a copy is lost without a word.
# Usage: bench/windows_clipboard_bench.sh [MIB...]   (after tools/build-windows.sh;
#        sizes of the hex text on one line, 16 and 64 by default)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-windows
sizes=${*:-16 64}
. "$top/tools/lib/windows.sh"
. "$top/tools/lib/window.sh"
. "$top/tools/lib/steps.sh"
work=$(mktemp -d)
xvfb="" app="" clipboard="" end_first=""
end_started_on_exit
. "$top/tools/lib/check.sh"
start_xvfb
start_wine

tool=$build/clipboard_tool.exe
win() { windows_path "$work/$1"; }
clipboard_tool() { timeout 300 "$wine" "$tool" "$@" >/dev/null 2>&1; }
read_clipboard() { clipboard_tool read "$(win "$1")" ${2:+"$2"}; }
# The same text, but for a last line end, which the window's array has not.
same() {
    cmp -s "$work/$1" "$work/$2" ||
        { [ "$(wc -c <"$work/$2")" -gt 2 ] && head -c -2 "$work/$2" | cmp -s "$work/$1" -; }
}
# Ends the step with its row: its time, and the longest waits the checkers saw,
# once both have moved on to the next step.
end_step() {
    leave_step
    reported() { grep -q "^$step_name " "$work/ping.$1" 2>/dev/null; }
    wait_for 10 reported hexloom || true
    wait_for 10 reported idle || true
    printf '  %-44s %6d ms %7s ms %7s ms\n' "$step_name" "$took" \
        "$(longest ping.hexloom)" "$(longest ping.idle)"
}
copy_box() { press "$1"; xdotool key ctrl+a ctrl+c; }
# A box open is a copy or paste reported as failed: the check ends, failed, and
# the box is closed for the steps after it.
boxes() { xdotool search --onlyvisible --name '^Hexloom$' 2>/dev/null | wc -l; }
copied_back() {
    copy_box "$1"
    sleep 0.3
    if [ "$(boxes)" -gt 1 ]; then
        : >"$work/reported"
        xdotool key Return
        return 0
    fi
    read_clipboard got && same "$2" got
}
# Copies the box's text until another program reads FILE's text back.
reads_back() {
    rm -f "$work/reported"
    wait_for 300 copied_back "$1" "$2" || return 1
    [ ! -e "$work/reported" ] || { echo "a copy or paste was reported as failed"; return 1; }
}
pasted_as() {
    step "$1"
    clipboard_tool write "$(win "$2")"
    press bsknrichedt_aob
    xdotool key ctrl+a ctrl+v
    check "$1: the input box holds exactly what was copied" reads_back bsknrichedt_aob "$3"
    end_step
}

# The idle program, checked from start to end.
"$wine" notepad >/dev/null 2>&1 &
: >"$work/ping.idle"
"$wine" "$build/window_ping.exe" "Untitled - Notepad" "$(win ping.idle)" "$(win step)" \
    >/dev/null 2>&1 &

# Wine's own time to close a program, with nothing copied.
close_idle() {
    "$wine" "$build/hexloom.exe" >"$work/app.log" 2>&1 &
    app=$!
    wait_for_window || { echo "hexloom.exe did not open"; cat "$work/app.log"; return 1; }
    sleep 3
    step "close with nothing copied"
    close_window "$app"
    app=""
    end_step
}

run_path() {
    head -c $(($1 << 19)) /dev/urandom | xxd -p | tr -d '\n' >"$work/hex"
    timeout 300 "$wine" "$build/hexloom-format.exe" <"$work/hex" >"$work/array" 2>/dev/null
    # The same hex in lines of 60 characters, as a Windows hex editor copies it.
    fold -w 60 "$work/hex" | sed 's/$/\r/' | head -c -2 >"$work/lines"
    step "start"
    "$wine" "$build/hexloom.exe" >"$work/app.log" 2>&1 &
    app=$!
    wait_for_window || { echo "hexloom.exe did not open"; cat "$work/app.log"; return 1; }
    : >"$work/ping.hexloom"
    "$wine" "$build/window_ping.exe" Hexloom "$(win ping.hexloom)" "$(win step)" >/dev/null 2>&1 &
    sleep 3
    end_step

    pasted_as "paste of the hex on one line" hex hex
    step "conversion, select all and copy"
    press bsknbtn_format
    check "the array copied from the output box is hexloom-format's" \
        reads_back bsknrichedt_fmt array
    end_step
    step "another program reads it again"
    check "a second read is exact" eval 'read_clipboard got && same array got'
    end_step
    step "a reader holds the clipboard open 5 s"
    check "a reader holding the clipboard reads it exactly" eval 'read_clipboard got 5000 && same array got'
    end_step

    step "copy while another program holds it"
    clipboard_tool hold 6000 &
    holder=$!
    sleep 1
    before=$(boxes)
    # The input box's text: a copy of what the clipboard already holds changes nothing.
    copy_box bsknrichedt_aob
    told() { [ "$(boxes)" -gt "$before" ]; }
    check "a copy the clipboard cannot take is reported in a box" wait_for 10 told
    end_step
    # Wine waits up to 2 s for a window manager to withdraw a closed window, and
    # there is none here: this step's wait is wine's, as the Alt+Space menu shows.
    step "the report closed with Return"
    xdotool key Return
    wait "$holder" || true
    check "the clipboard keeps the copy before" eval 'read_clipboard got && same array got'
    end_step

    pasted_as "paste of 60-character CR LF lines" lines lines
    pasted_as "paste of the array with CR LF" array array

    press bsknrichedt_fmt
    xdotool key ctrl+a ctrl+c
    sleep 1
    pid=$(pgrep -f '[\\/]hexloom\.exe' | head -n 1)
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    step "close with the copy on the clipboard"
    import -window root "$work/before-close.png" 2>/dev/null || true
    close_window "$app"
    app=""
    end_step
    check "it closes with exit status 0 (got $status), within 2 s: $took ms" test "$status" = 0
    [ "$status" = 0 ] || cp "$work/before-close.png" "${TMPDIR:-/tmp}/hexloom-before-close.png"
    step "another program reads it after the close"
    check "the copy outlives the program, exact" eval 'read_clipboard got && same array got'
    end_step
    echo "  peak memory of hexloom.exe: $((peak / 1024)) MiB"
}

printf '  %-44s %9s %10s %10s\n' step time "Hexloom's" "idle's"
printf '  %-44s %9s %10s %10s\n' "" "" "longest" "longest"
printf '  %-44s %9s %10s %10s\n' "" "" "wait" "wait"
close_idle
for mib in $sizes; do
    echo "$mib MiB of hex (goal: no wait of Hexloom's over 50 ms beyond the idle program's; closing within 2 s)"
    run_path "$mib"
done
[ "$failures" -eq 0 ] || { echo "$failures clipboard checks failed"; exit 1; }
