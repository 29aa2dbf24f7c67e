# shellcheck shell=sh disable=SC2154 # $work comes from the caller
# Sourced by the scripts that check built programs. `check DESCRIPTION COMMAND...`
# runs the command, prints "ok" or "FAIL" with what it printed, and counts the
# failures in $failures. It keeps that output in $work, a folder of the caller's.
failures=0
check() {
    what=$1; shift
    if "$@" >"$work/check" 2>&1; then
        echo "ok   $what"
    else
        echo "FAIL $what"; cat "$work/check"; failures=$((failures + 1))
    fi
}
