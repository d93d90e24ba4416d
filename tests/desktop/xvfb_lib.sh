# Shared by the desktop tests: a private X server and the emulator's window.
# Source it with the build directory and the tools the test needs:
#   . "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo
# The test is skipped when velmora is not built and fails when a tool is
# missing. Sets `build`, `here` (this folder), `bin` and `work`, a scratch
# folder that is removed at exit unless a check failed.
set -u

build=$(cd "${1:?build directory}" && pwd)
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$build/velmora
if [ ! -x "$bin" ]; then
    echo "velmora not built"
    exit 0
fi
for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/deps.sh installs it)"
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
# A process of the test's own (such as one holding a key), ended at exit.
helper_pid=
failed=0
run=

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if [ "$failed" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "kept $work for inspection"
    fi
}
trap cleanup EXIT

# Ends the test, with the console of the velmora started last.
fail() {
    echo "FAIL: $*"
    failed=1
    if [ -n "$run" ] && [ -f "$run/console.txt" ]; then
        echo "--- console of velmora:"
        grep -v '^ALSA lib' "$run/console.txt" | tail -n 20
    fi
    exit 1
}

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

# new_run NAME: a fresh copy of the build's file system in $work/NAME, since
# power-off may write the model and the transmitter settings back; sets run
# and fsroot, the copy's own folder.
new_run() {
    run=$work/$1
    rm -rf "$run"
    mkdir -p "$run"
    cp -r "$build/filesystem" "$run/"
    fsroot=$run/filesystem/deri7z
    # Switches a developer's own run left behind must not move the tests'.
    rm -f "$fsroot/panel.ini"
}

# start_velmora NAME [VAR=VALUE...]: velmora in $run with those extra
# variables, its console in $run/console.txt and its read-outs in a fresh
# $run/readouts.log; sets app_pid and waits for the window (focus_window).
start_velmora() {
    local name=$1
    shift
    rm -f "$run/readouts.log"
    env VELMORA_READOUT_LOG="$run/readouts.log" "$@" "$bin" --filesystem "$run" >"$run/console.txt" 2>&1 &
    app_pid=$!
    focus_window "$name"
}

# The last text shown by read-out LABEL.
readout() { grep "^$1 " "$run/readouts.log" 2>/dev/null | tail -n 1 | cut -d' ' -f2- | tr -d ' '; }
readout_is() { [ "$(readout "$1")" = "$2" ]; }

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

# power_off NAME: the power key, then velmora ends with status 0.
power_off() {
    xdotool key apostrophe
    wait_exit "$1" "after the power key"
}

# ask_to_close NAME: asks the window to close as a window manager would,
# waits for the dialog and gives it the keyboard; sets dialog.
ask_to_close() {
    python3 "$here/wm_close.py" "$win" || fail "$1: could not ask the window to close"
    dialog_up() {
        dialog=$(xdotool search --onlyvisible --maxdepth 1 --class FLTK | grep -vx "$win" | head -n 1)
        [ -n "$dialog" ]
    }
    wait_until 100 dialog_up || fail "$1: no dialog appeared"
    eval "$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {print "dlg_x=" $NF} /Absolute upper-left Y/ {print "dlg_y=" $NF}')"
    xdotool mousemove $((dlg_x + 20)) $((dlg_y + 20))
    xdotool windowfocus --sync "$dialog" 2>/dev/null
}

# ---- The window's LCD against the headless runner's frames ----------------

# frame_rows: the pixel rows of an ASCII PBM (P1) of the 128 x 64 LCD on
# stdin, comments dropped: 64 rows of 128 '0'/'1', 1 = dark.
frame_rows() { sed 's/#.*//' | tr -d ' \t\r' | tr -d '\n' | sed 's/^P112864//' | fold -w 128; }
# shown_rows: the window's LCD now (256 x 128 at (0, 56), two window
# pixels per LCD pixel) as frame_rows gives a frame; the screenshot stays
# in $work/screen.png.
shown_rows() {
    import -window root "$work/screen.png" 2>/dev/null || return 1
    convert "$work/screen.png" -crop "256x128+$win_x+$((win_y + 56))" +repage -sample 50% \
        -colorspace gray -threshold 30% -compress none pbm:- 2>/dev/null | frame_rows
}
# shows FRAME_FILE: the LCD shows that frame now.
shows() { [ "$(shown_rows)" = "$(frame_rows <"$1")" ]; }
# expect_screen WHAT FRAME_FILE: waits for the frame (`screen_tries` polls,
# 100 unless the test sets more); on failure keeps what the LCD showed as
# WHAT.actual.pbm. With `screen_shots` naming a folder, each screen passed
# is kept there as a PNG.
screen_tries=100
screen_shots=
expect_screen() {
    if ! wait_until "$screen_tries" shows "$2"; then
        { echo P1; echo 128 64; shown_rows; } >"$work/$1.actual.pbm"
        fail "$1: the LCD does not show $(basename "$2") (what it shows: $work/$1.actual.pbm)"
    fi
    if [ -n "$screen_shots" ]; then
        mkdir -p "$screen_shots"
        cp "$work/screen.png" "$screen_shots/$(echo "$1" | tr ' ,' '__').png"
    fi
}
