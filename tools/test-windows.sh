#!/bin/sh
# Runs the Windows build under wine, on an Xvfb of its own: the cross-built unit
# tests, hexloom-format.exe on real input, then hexloom.exe from the unpacked zip:
# its 591 × 432 window opens and fades in to its translucency, Alt+Space opens the
# skin's system menu, a pasted dump converts, Alt+F4 closes it with exit status 0;
# then the clipboard path at 16 and 64 MiB (bench/windows_clipboard_bench.sh).
# Leaves docs/screenshot-windows.png.
# Usage: tools/test-windows.sh   (after tools/build-windows.sh)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-windows
out=$top/docs/screenshot-windows.png

"$top/tools/install-deps.sh" wine64 xvfb xauth x11-utils xdotool xclip imagemagick icoutils python3
. "$top/tools/lib/windows.sh"
. "$top/tools/lib/window.sh"

work=$(mktemp -d)
xvfb="" app="" clipboard="" end_first=""
end_started_on_exit

. "$top/tools/lib/check.sh"

start_xvfb
start_wine

# Now and then a program fails to start under wine on a loaded machine, with no
# output at all and in no time (seen once in ten runs): a test fails when it fails
# twice.
ctest --test-dir "$build" --output-on-failure --timeout 600 --no-tests=error \
      --repeat until-pass:2 ||
    failures=$((failures + 1))

format=$build/hexloom-format.exe
# The programs as linked carry their resources (wrestool counts them by type: 3 icon
# image, 14 icon group, 16 version record, 24 manifest) and the subsystem they need.
resources() { wrestool -l "$@" 2>/dev/null | wc -l; }
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p'; }
program=$build/hexloom.exe
found="$(resources "$program" --type=3) $(resources "$program" --type=14 --name=MAINICON)"
found="$found $(resources "$program" --type=16) $(resources "$program" --type=24) $(subsystem "$program")"
check "hexloom.exe: 15 icon images, MAINICON, version record, manifest; a GUI program ($found)" \
    test "$found" = "15 1 1 1 Windows GUI"
found="$(resources "$format" --type=16) $(resources "$format" --type=24) $(subsystem "$format")"
check "hexloom-format.exe: version record, manifest; a console program ($found)" \
    test "$found" = "1 1 Windows CUI"
# Binary standard streams: the array's CR LF and the input's CR pass unchanged.
printf 'const byte code[] = {\r\n\t0x0A, 0xB0, \r\n\t0xC1\r\n};\r\n' >"$work/expected"
printf '0a b0\r\nc1' | timeout 120 "$wine" "$format" --bytes-per-line 2 >"$work/array" 2>"$work/err" || true
check "hexloom-format.exe: CR LF not doubled" cmp "$work/expected" "$work/array"
printf '0\303\251' | timeout 120 "$wine" "$format" --lf >"$work/array" 2>"$work/err" || true
check "hexloom-format.exe: UTF-8 in, the same UTF-8 out" grep -q "0x0$(printf '\303\251')" "$work/array"
printf 'AB\355\240\200' | timeout 120 "$wine" "$format" >/dev/null 2>"$work/err" && status=0 || status=$?
check "hexloom-format.exe: a surrogate in UTF-8 is refused" \
    sh -c "[ $status -eq 2 ] && grep -q 'at byte offset 2' '$work/err'"
printf 'old' >"$work/array.c"
printf '01 02' | timeout 120 "$wine" "$format" - "$(windows_path "$work/array.c")" 2>"$work/err" || true
check "hexloom-format.exe: a named output is replaced" grep -q '0x01, 0x02' "$work/array.c"

# The program as a user gets it: from the unpacked zip, without Qt installed.
(cd "$work" && cmake -E tar xf "$build/hexloom-windows-x64.zip")
WINEPATH="$(windows_path "$work/hexloom-windows-x64")" "$wine" "$work/hexloom-windows-x64/hexloom.exe" \
    >"$work/app.log" 2>&1 &
app=$!
check "hexloom.exe: the window opens" wait_for_window
[ -n "$window" ] || { cat "$work/app.log"; exit 1; }
# Translucency: wine hands the layered window's alpha to the X server as the property
# a compositor reads (there is none here to show it), once the fade-in has ended.
opacity=""
faded_in() {
    opacity=$(xprop -id "$window" _NET_WM_WINDOW_OPACITY 2>/dev/null | sed -n 's/.* = //p')
    [ "$opacity" = $((234 * 0x01010101)) ]
}
wait_for 30 faded_in || true
check "hexloom.exe: the window fades in to 234 of 255 (opacity $opacity)" \
    test "$opacity" = $((234 * 0x01010101))
eval "$(xdotool getwindowgeometry --shell "$window")"
# The skin's frame: 4 pixels beside and below the form, and a caption of 30 above.
form="$((WIDTH - 2 * 4)) $((HEIGHT - 30 - 4))"
check "hexloom.exe: the form is as laid out, 591 × 432 (window ${WIDTH} × ${HEIGHT})" \
    test "$form" = "$("$top/tools/lib/layout.py" --form)"

# Alt+Space in the input box opens the skin's own system menu, a window of its own,
# not Windows' menu.
shown() { xdotool search --onlyvisible --classname '^hexloom\.exe$' 2>/dev/null | wc -l; }
before=$(shown)
menu_open() { [ "$(shown)" -gt "$before" ]; }
menu_closed() { [ "$(shown)" -eq "$before" ]; }
# The key goes to the window with the focus, which wine gives the window a moment
# after the click: on a loaded machine the key may come first, and is typed again.
alt_space_opens_menu() {
    for _ in 1 2 3 4 5 6; do
        press bsknrichedt_aob
        xdotool key alt+space
        wait_for 5 menu_open && return 0
    done
    return 1
}
check "hexloom.exe: Alt+Space opens the skin's system menu" alt_space_opens_menu
xdotool key Escape
check "hexloom.exe: Escape closes it" wait_for 30 menu_closed

"$top/tools/lib/sample_dump.sh" >"$work/sample.txt"
serve_clipboard "$work/sample.txt"
press bsknrichedt_aob
xdotool key ctrl+v
press bsknbtn_format
# The output box's text, copied by the keys, once the conversion has filled it.
converted() {
    press bsknrichedt_fmt
    xdotool key ctrl+a ctrl+c
    xclip -selection clipboard -o >"$work/pasted" 2>/dev/null &&
        grep -q 'const byte code\[\] = {' "$work/pasted" && grep -q '0x4D, 0x5A, 0x90' "$work/pasted"
}
check "hexloom.exe: the pasted dump converts" wait_for 60 converted
# The pointer below the window, out of the picture, while it draws.
xdotool mousemove "$((X + 300))" "$((Y + HEIGHT + 20))"
sleep 0.5
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out (${WIDTH}x${HEIGHT})"

close_window "$app"
app=""
check "hexloom.exe: Alt+F4 closes it with exit status 0 (got $status)" test "$status" = 0
# The clipboard path at 16 and 64 MiB, from another program's copy to another
# program's reads after the close: every read exact, a copy never lost unreported.
"$top/bench/windows_clipboard_bench.sh" 16 64 || failures=$((failures + 1))

[ "$failures" -eq 0 ] || { echo "$failures Windows checks failed"; exit 1; }
echo "Windows checks passed"
