# Shared by the desktop tests: a private X server and the emulator's window.
# Source it after setting `work` (a scratch folder) and defining `fail`.

# Polls a command until it succeeds; only a guard against hanging, the
# checks themselves never depend on how long something took.
wait_until() {
    local tries=$1
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && return 1
        sleep 0.1
    done
}

# Starts Xvfb on a display number it picks itself; sets xvfb_pid, DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    display_ready() { [ -s "$work/display" ]; }
    wait_until 100 display_ready || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -n 1 "$work/display")
}

# Waits for the emulator's window and gives it the keyboard; sets win,
# win_x and win_y. With no window manager the keyboard follows the pointer.
focus_window() {
    win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -n 1)
    [ -n "$win" ] || fail "$1: no window appeared"
    xdotool windowfocus --sync "$win" 2>/dev/null
    eval "$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print "win_x=" $NF} /Absolute upper-left Y/ {print "win_y=" $NF}')"
    xdotool mousemove $((win_x + 300)) $((win_y + 230))
}

# wait_exit NAME [WHEN]: the velmora of app_pid ends, with status 0.
wait_exit() {
    local tries=100
    while kill -0 "$app_pid" 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -le 0 ] && fail "$1: still running ${2:-}"
        sleep 0.1
    done
    wait "$app_pid"
    local status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "$1: exit status $status ${2:-}"
}
