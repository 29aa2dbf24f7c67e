# shellcheck shell=sh
# Sourced by the Windows scripts: where Qt for Windows is built once and kept, in
# the user's cache outside the clone (HEXLOOM_QT_MINGW names another folder); the
# wine that runs the programs; and the folder of the MinGW runtime they need.
qt_mingw=${HEXLOOM_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/hexloom/qt6-mingw}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
mingw_runtime() {
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
}
