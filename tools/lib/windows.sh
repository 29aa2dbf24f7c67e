# shellcheck shell=sh
# Sourced by the Windows scripts: where Qt for Windows is built once and kept, in
# the user's cache outside the clone (HEXLOOM_QT_MINGW names another folder); the
# wine that runs the programs, started for a run of its own; and the folder of the
# MinGW runtime they need.
qt_mingw=${HEXLOOM_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/hexloom/qt6-mingw}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# A wine of this run's own, on the display set up before: sets $end_first to end it.
# Needs $work, and $qt_mingw built.
start_wine() {
    # A wine prefix made for this run (in seconds): programs of another wine session on
    # a shared prefix would share its server, and with it the clipboard. Wine's browser
    # and .NET runtime are not wanted and would ask to be downloaded.
    export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    # One wine server for the whole run, kept up by a command prompt that waits on a pipe
    # nobody writes to: otherwise each program starts a server that stops a few seconds
    # after it, and a program started in between fails ("recvmsg: Connection reset by
    # peer"). The prefix is made first and its setup left to end: programs started while
    # it runs, or under a server started as persistent, wait seconds at every start for
    # a service that is not ready. At the end the server ends every program of the run.
    end_first="$wineserver --kill"
    # Each wine step has a time limit sized for a loaded two-core machine; ctest's
    # tests have theirs, and the window's steps wait for their conditions.
    timeout 300 "$wine" wineboot --init >/dev/null 2>&1
    timeout 300 "$wineserver" --wait
    mkfifo "$work/never"
    exec 9<>"$work/never"
    "$wine" cmd <&9 >/dev/null 2>&1 &
    # Every later program finds that server up. A program that started it itself would
    # hand it its output pipe, and whoever reads the pipe to its end (ctest listing the
    # GoogleTest tests) would wait for the server to end: the Windows leg failed on
    # "Process terminated due to timeout" whenever a listing came first.
    timeout 120 "$wine" cmd /c exit >/dev/null 2>&1
    WINEPATH="$(windows_path "$qt_mingw/bin");$(windows_path "$(mingw_runtime)");$(windows_path /usr/x86_64-w64-mingw32/lib)"
    export WINEPATH
}

mingw_runtime() {
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
}
