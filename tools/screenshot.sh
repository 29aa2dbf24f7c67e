#!/bin/sh
# Grabs docs/screenshot.png: the real program under Xvfb with a converted sample.
# Usage: tools/screenshot.sh path/to/hexloom [out.png]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
program=$1 out=${2:-$top/docs/screenshot.png}
. "$top/tools/lib/window.sh"
work=$(mktemp -d)
xvfb="" app="" clipboard=""
end_started_on_exit
start_xvfb
export QT_QPA_PLATFORM=xcb
"$program" 2>/dev/null &
app=$!
wait_for_window "$app"
"$top/tools/lib/sample_dump.sh" >"$work/sample.txt"
serve_clipboard "$work/sample.txt"
press bsknrichedt_aob
xdotool key ctrl+v
press bsknbtn_format
eval "$(xdotool getwindowgeometry --shell "$window")"
# The pointer rests below the window, out of the picture, while the window draws the
# converted sample.
xdotool mousemove "$((X + 300))" "$((Y + HEIGHT + 20))"
sleep 1.2
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out (${WIDTH}x${HEIGHT})"
