# shellcheck shell=sh disable=SC2154,SC2034 # $work comes from the caller, which reads what is set here
# Sourced, after window.sh, by the tests that run the real program on Wayland:
# weston 10 on its x11 backend in the caller's own Xvfb (start_xvfb), as its
# headless backend has no seat and so no clipboard. The keys and clicks xdotool
# gives weston's X window reach the Wayland client under them.
#   start_weston BACKGROUND   weston on the whole of $DISPLAY's screen over the PNG
#                             BACKGROUND, tiled; exports WAYLAND_DISPLAY and
#                             XDG_RUNTIME_DIR, sets $weston to its PID
#   screenshot FILE           the compositor's own screenshot of its output
#   end_weston                ends the weston started, if any

# --debug lets weston-screenshooter take the screen.
start_weston() {
    XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-image=$1
background-type=tile
panel-position=none
locking=false
animation=none
startup-animation=none
INI
    WAYLAND_DISPLAY=hexloom-test
    XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR weston --backend=x11-backend.so --use-pixman \
        --width=1280 --height=800 --socket="$WAYLAND_DISPLAY" --config="$work/weston.ini" \
        --debug >"$work/weston.log" 2>&1 &
    weston=$!
    export XDG_RUNTIME_DIR WAYLAND_DISPLAY
    # The desktop shell's client has come up once the screen can be taken.
    shown() { (cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter) >/dev/null 2>&1; }
    if ! wait_for 20 shown; then
        echo "weston did not start:" >&2
        cat "$work/weston.log" >&2
        return 1
    fi
}

screenshot() {
    (cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter) &&
        mv "$work"/wayland-screenshot-*.png "$1"
}

end_weston() {
    [ -z "${weston:-}" ] || { kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; } || true
    weston=""
}
