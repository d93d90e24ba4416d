#!/usr/bin/env bash
# The main page in the real window, as a new pilot tries it: model 1's page
# after the splash, Right starts the stopwatch and the box counts, Left
# resets it, and Shift+Q / Shift+A (the left vertical trim's buttons) move
# its trim bar one step a press. Each screen is read back from a screenshot of the window's
# LCD and compared pixel for pixel with the frame the headless runner draws
# at the same point.
#
# Usage: main_page_test.sh BUILD_DIR
# With MAIN_PAGE_SHOTS=DIR each screen passed is kept there as a PNG.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert
start_xvfb

# A copy of the file system with a short splash, whose model 1 has a second
# timer that runs by hand only (Right), not from the throttle.
prepare() {
    new_run "$1"
    printf 'splash_delay=10\n' >"$fsroot/tx.ini"
    sed -i '/^\[timer2\]$/,/^\[/{s/^type=stop-prop$/type=stopwatch/;/^src=THR$/d}' "$fsroot/models/model1.ini"
}

screen_tries=150
screen_shots=${MAIN_PAGE_SHOTS:-}

# --- The headless runner's frames at the same points ----------------------
prepare reference
ref=$run
"$build/velmora-headless" --filesystem "$ref" >"$ref/console.txt" 2>&1 <<CMDS
wait 3000
lcd $ref/main.pbm
tap Right
wait 2100
lcd $ref/running.pbm
tap Left
wait 100
lcd $ref/reset.pbm
$(for i in $(seq 1 20); do echo "tap TRIMLV+"; done)
wait 100
lcd $ref/trim_up.pbm
$(for i in $(seq 1 30); do echo "tap TRIMLV-"; done)
wait 100
lcd $ref/trim_down.pbm
quit
CMDS
for f in main running reset trim_up trim_down; do
    [ -s "$ref/$f.pbm" ] || fail "the headless runner drew no $f frame"
done
[ "$(frame_rows <"$ref/running.pbm")" != "$(frame_rows <"$ref/main.pbm")" ] || fail "the reference timer did not run"

# --- The window -------------------------------------------------------------
prepare window
start_velmora window
expect_screen "main page" "$ref/main.pbm"
xdotool key Right
# The stopwatch passes through 00:02 for a whole second.
expect_screen "stopwatch running" "$ref/running.pbm"
xdotool key Left
expect_screen "stopwatch reset" "$ref/reset.pbm"
# Shift+Q and Shift+A are the left vertical trim's + and - buttons, one
# step per press.
for i in $(seq 1 20); do xdotool key shift+q; sleep 0.1; done
expect_screen "trim up" "$ref/trim_up.pbm"
for i in $(seq 1 30); do xdotool key shift+a; sleep 0.1; done
expect_screen "trim down" "$ref/trim_down.pbm"
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=

echo "main page window: all checks passed"
