#!/usr/bin/env bash
# Telemetry typed into the real window's standard input, as a new pilot
# would try it: the main page's TelemV1 box turns from stale to the value,
# the telemetry monitor shows it in its place, a bad line is one line on
# the console and changes nothing, and `telem stop` lets the value go
# stale. Each screen is read back from a screenshot of the window's LCD and
# compared pixel for pixel with the frame the headless runner draws after
# the same commands.
#
# Usage: telem_window_test.sh BUILD_DIR
# With TELEM_WINDOW_SHOTS=DIR each screen passed is kept there as a PNG of
# the whole window.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert
start_xvfb

# Model 1: DEVO with telemetry on, a fixed ID (no binding box), and a
# main page of only a TelemV1 box, so nothing on it moves by itself.
prepare() {
    new_run "$1"
    printf 'splash_delay=10\n' >"$fsroot/tx.ini"
    printf 'name=Telem\n[radio]\nprotocol=DEVO\nfixed_id=1234\n[protocol_opts]\nTelemetry=On\n[gui-128x64]\nSmall-box=60,39,TelemV1\n' \
        >"$fsroot/models/model1.ini"
}

shown_rows() {
    import -window root "$work/screen.png" 2>/dev/null || return 1
    convert "$work/screen.png" -crop "256x128+$win_x+$((win_y + 56))" +repage -sample 50% \
        -colorspace gray -threshold 30% -compress none pbm:- 2>/dev/null | frame_rows
}
frame_rows() { sed 's/#.*//' | tr -d ' \t\r' | tr -d '\n' | sed 's/^P112864//' | fold -w 128; }
shows() { [ "$(shown_rows)" = "$(frame_rows <"$1")" ]; }
expect_screen() {
    if ! wait_until 150 shows "$2"; then
        { echo P1; echo 128 64; shown_rows; } >"$work/$1.actual.pbm"
        fail "$1: the LCD does not show $(basename "$2") (what it shows: $work/$1.actual.pbm)"
    fi
    if [ -n "${TELEM_WINDOW_SHOTS:-}" ]; then
        mkdir -p "$TELEM_WINDOW_SHOTS"
        convert "$work/screen.png" -crop "$win_w"x"$win_h+$win_x+$win_y" +repage \
            "$TELEM_WINDOW_SHOTS/$(echo "$1" | tr ' ,' '__').png"
    fi
}

# --- The headless runner's frames after the same commands ---------------------
prepare reference
ref=$run
(cd "$ref" && "$build/velmora-headless" >"$ref/console.txt" 2>&1) <<CMDS
wait 3000
lcd $ref/stale.pbm
telem Volt1 5.2
wait 300
lcd $ref/box.pbm
tap Enter
tap Down
tap Enter
tap Down
tap Down
tap Enter
wait 300
lcd $ref/monitor.pbm
telem stop
wait 11000
lcd $ref/monitor_stale.pbm
quit
CMDS
for f in stale box monitor monitor_stale; do
    [ -s "$ref/$f.pbm" ] || fail "the headless runner drew no $f frame"
done
[ "$(frame_rows <"$ref/box.pbm")" != "$(frame_rows <"$ref/stale.pbm")" ] || fail "the reference box did not change"

# --- The window, its standard input a pipe held open by this script ---------
prepare window
mkfifo "$run/stdin"
(cd "$run" && exec env VELMORA_READOUT_LOG="$run/readouts.log" "$bin" <"$run/stdin" >"$run/console.txt" 2>&1) &
app_pid=$!
exec 5>"$run/stdin"
focus_window window
eval "$(xwininfo -id "$win" | awk '/^  Width/ {print "win_w=" $NF} /^  Height/ {print "win_h=" $NF}')"

expect_screen "main page, nothing received" "$ref/stale.pbm"
echo "telem Volt1 5.2" >&5
expect_screen "main page with Volt1 injected" "$ref/box.pbm"
# A bad value: one console line, and the box keeps 5.2V.
echo "telem Volt1 5.25" >&5
echo "print page" >&5
said() { grep -q "$1" "$run/console.txt"; }
wait_until 100 said 'cannot run "print page"' || fail "the window did not answer a line it does not take"
grep -qx 'velmora: cannot run "telem Volt1 5.25": Volt1 takes a voltage in V with at most one decimal, 0.0 to 6553.5, not "5.25"' \
    "$run/console.txt" || fail "no reason for the bad value: $(grep cannot "$run/console.txt")"
expect_screen "main page after a bad value" "$ref/box.pbm"
# Main menu, transmitter menu, Telemetry monitor.
for k in Return Down Return Down Down Return; do
    xdotool key "$k"
    sleep 0.3
done
expect_screen "telemetry monitor" "$ref/monitor.pbm"
echo "telem stop" >&5
# Stale within 10 s of the last value (the guard waits up to 15 s).
expect_screen "telemetry monitor after telem stop" "$ref/monitor_stale.pbm"
exec 5>&-
power_off window

echo "telemetry window: all checks passed"
