#!/bin/sh
# The real program over the accessibility bus, as a screen reader reads it: on an X
# server, a D-Bus session and an AT-SPI bus of the test's own (see
# accessibility_test.py for what it checks).
# Usage: accessibility_test.sh path/to/hexloom
set -eu
if [ -z "${HEXLOOM_OWN_SESSION_BUS:-}" ]; then
    HEXLOOM_OWN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
program=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/window.sh"
work=$(mktemp -d)
xvfb="" app=""
end_started_on_exit

start_xvfb || { echo "FAIL: no X server for the test"; exit 1; }
# Qt offers its accessibility only while an assistive technology runs, unless told.
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$program" >"$work/out" 2>&1 &
app=$!
# pyatspi is Debian's, for its own python3.
python=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || { echo "FAIL: no python3 with pyatspi (Debian's python3-pyatspi)"; exit 1; }
checks=0
"$python" "$top/tests/app/accessibility_test.py" || checks=$?

# The script pressed the close button last: the program ends with 0, and a sanitizer
# build without a report.
ended() { ! kill -0 "$app" 2>/dev/null; }
if ! wait_for 30 ended; then
    echo "FAIL: still running 30 s after its close button was pressed"; exit 1
fi
status=0
wait "$app" || status=$?
app=""
if [ "$status" -ne 0 ] || grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/out"; then
    echo "FAIL: exit status $status"; cat "$work/out"; exit 1
fi
echo "ok   the program ended"
exit "$checks"
