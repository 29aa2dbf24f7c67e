# shellcheck shell=sh disable=SC2154,SC2034 # $work comes from the caller, which reads what is set here
# Sourced by the scripts that run the real program, on Linux or under wine, and
# drive it as a person would. Each keeps its files in $work, a folder of the
# caller's, and ends, when the caller exits, only what it started.
#   start_xvfb               an Xvfb of our own, on a display the server picks
#   wait_for SECONDS CMD...  runs CMD every tenth of a second until it succeeds
#   wait_for_window [PID]    sets $window to the program's shown window
#   serve_clipboard FILE     an xclip of ours serves FILE as the clipboard
#   press CONTROL            a left click on a control of the main window, found
#                            from the window's geometry and the Designer layout
#   close_window PID         Alt+F4, then waits; sets $status to the exit status
#   end_started_on_exit      ends $end_first, $app, $pid, $clipboard and $xvfb
# The caller sets $top to the clone's top folder.

# Without -noreset the server resets whenever its last client leaves, and a program
# started during the reset cannot connect. It fails with the server's own messages
# when no server came up; else it exports DISPLAY and sets $xvfb to its PID.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    displayed() { grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null || ! kill -0 "$xvfb" 2>/dev/null; }
    wait_for 10 displayed || true
    number=$(cat "$work/display")
    if [ -z "$number" ] || ! kill -0 "$xvfb" 2>/dev/null ||
        ! DISPLAY=:$number xdpyinfo >/dev/null 2>&1; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$number"
    export DISPLAY
}

# A check waits for the thing itself, however loaded the machine, instead of
# sleeping a guessed time; it fails when the thing has not come within SECONDS.
wait_for() {
    tries=$(($1 * 10)); shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The window named Hexloom, of the program PID if given.
wait_for_window() {
    window=""
    window_of() {
        window=$(xdotool search --onlyvisible ${1:+--pid "$1"} --name '^Hexloom$' 2>/dev/null | head -n 1) &&
            [ -n "$window" ]
    }
    wait_for 60 window_of "${1:-}"
}

# Sets $clipboard to the xclip's PID; a second xclip would fight the first for
# the clipboard, so the one before is ended.
serve_clipboard() {
    stop_serving_clipboard
    xclip -quiet -selection clipboard -i "$1" >/dev/null 2>&1 &
    clipboard=$!
    serving() { xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1; }
    wait_for 10 serving || { echo "xclip does not serve the clipboard" >&2; return 1; }
}
stop_serving_clipboard() {
    [ -z "${clipboard:-}" ] || { kill "$clipboard" 2>/dev/null; wait "$clipboard" 2>/dev/null; } || true
    clipboard=""
}

# The skin's frame puts the form in the middle of the window's width, as far from
# the bottom as from the sides.
press() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # shellcheck disable=SC2046 # the numbers a word each
    set -- "$1" $("$top/tools/lib/layout.py" --form) $("$top/tools/lib/layout.py" "$1")
    frame=$(((WIDTH - $2) / 2))
    xdotool mousemove --window "$window" $((frame + $4)) $((HEIGHT - $3 - frame + $5)) click 1
}

# Typed as a user would, to the window with the focus. The key release may find
# the window gone already: xdotool then complains.
close_window() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+F4 2>/dev/null || true
    ended() { ! kill -0 "$1" 2>/dev/null; }
    if wait_for 30 ended "$1"; then
        status=0
        wait "$1" || status=$?
    else
        status=timeout
        kill -9 "$1" 2>/dev/null
        wait "$1" 2>/dev/null || true
    fi
}

# Ends, when the caller's script exits, only what it started: first what the command
# in $end_first ends, then $app or $pid, the $clipboard xclip and the $xvfb server;
# and removes $work, keeping the status the script ended with.
end_started() {
    status=$?
    set +e
    [ -n "${end_first:-}" ] && $end_first 2>/dev/null
    for started in "${app:-}" "${pid:-}" "${clipboard:-}" "${xvfb:-}"; do
        [ -n "$started" ] && kill "$started" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
    exit "$status"
}
end_started_on_exit() {
    trap end_started EXIT
    trap 'exit 1' HUP INT TERM
}
