# shellcheck shell=sh
# Sourced by the Windows scripts: where Qt for Windows is built once and kept, in
# the user's cache outside the clone (HEXLOOM_QT_MINGW names another folder).
qt_mingw=${HEXLOOM_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/hexloom/qt6-mingw}
