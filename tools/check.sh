# shellcheck shell=sh disable=SC2154 # $work comes from the caller
# Sourced by the scripts that check built programs. `check DESCRIPTION COMMAND...`
# runs the command, prints "ok" or "FAIL" with what it printed, and counts the
# failures in $failures. It keeps that output in $work, a folder of the caller's.
# `wait_for SECONDS COMMAND...` runs the command every tenth of a second until it
# succeeds, and fails when it has not within SECONDS: a check waits for the thing
# itself, however loaded the machine, instead of sleeping a guessed time.
failures=0
wait_for() {
    tries=$(($1 * 10)); shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
check() {
    what=$1; shift
    if "$@" >"$work/check" 2>&1; then
        echo "ok   $what"
    else
        echo "FAIL $what"; cat "$work/check"; failures=$((failures + 1))
    fi
}
