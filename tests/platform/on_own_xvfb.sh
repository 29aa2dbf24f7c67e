#!/bin/sh
# Runs a test program on an X server of its own, with Qt's X11 platform.
# Usage: on_own_xvfb.sh PROGRAM [ARGUMENTS...]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/window.sh"
work=$(mktemp -d)
xvfb=""
end_started_on_exit
start_xvfb
QT_QPA_PLATFORM=xcb "$@"
