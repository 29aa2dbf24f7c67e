# shellcheck shell=sh
# Sourced by the scripts with a step that needs root. `can_become_root` says whether
# that step can run: as root, or through sudo. `as_root COMMAND...` runs it so.
can_become_root() {
    [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1
}
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "$(basename "$0") needs root for '$*', and there is no sudo: run it as root." >&2
        return 1
    fi
}
