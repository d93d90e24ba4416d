#!/usr/bin/env bash
# A first session in the desktop window, as a new pilot has it: the splash
# with the version until its delay is over, the main page with the model's
# name, Enter for the main menu, the about page with the version, Exit
# back to the menu at the row it left, a key that cuts the splash short,
# and a model held by its throttle safety, then binding. Each screen is read back from a screenshot of the window's LCD
# and compared pixel for pixel with the frame the page tests keep, or with
# the frame the headless runner draws at the same point.
#
# Usage: pages_walk_test.sh BUILD_DIR
# With PAGES_WALK_SHOTS=DIR each screen passed is kept there as a PNG.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert
golden=$(cd "$here/../pages/golden" && pwd)
start_xvfb

# fresh_fs DIR SPLASH_DELAY: a copy of the file system whose tx.ini sets
# stick mode 2 and the splash delay (tenths of a second), and whose model 1
# shows no running timer.
fresh_fs() {
    mkdir -p "$1"
    cp -r "$build/filesystem" "$1/"
    printf 'mode=2\nsplash_delay=%s\n' "$2" >"$1/filesystem/deri7z/tx.ini"
    # Model 1's proportional timer runs from power-on and its box would
    # count on between the reference frame and the screenshot: here it is
    # a stopwatch that waits for Right.
    sed -i 's/^type=stop-prop$/type=stopwatch/' "$1/filesystem/deri7z/models/model1.ini"
}

# start_app NAME SPLASH_DELAY: a running velmora in a fresh file system.
start_app() {
    run=$work/$1
    fresh_fs "$run" "$2"
    "$bin" --filesystem "$run" >"$run/console.txt" 2>&1 &
    app_pid=$!
    focus_window "$1"
}

screen_shots=${PAGES_WALK_SHOTS:-}

key() {
    xdotool key "$1"
    sleep 0.2
}

# --- What the headless runner draws at the points the walk passes --------
ref=$work/reference
fresh_fs "$ref" 30
"$build/velmora-headless" --filesystem "$ref" >"$ref/console.txt" 2>&1 <<CMDS
wait 4000
lcd $ref/main.pbm
tap Enter
tap Down
tap Down
tap Enter
tap Exit
wait 100
lcd $ref/menu_about.pbm
quit
CMDS
[ -s "$ref/main.pbm" ] && [ -s "$ref/menu_about.pbm" ] || fail "the headless runner drew no reference frames"

# --- The walk ---------------------------------------------------------------
start_app walk 30
expect_screen splash "$golden/splash.pbm"
expect_screen "main page" "$ref/main.pbm"
key Return
expect_screen "main menu" "$golden/main_menu.pbm"
key Down
key Down
key Return
expect_screen about "$golden/about.pbm"
key Escape
expect_screen "back on the main menu" "$ref/menu_about.pbm"
key Escape
expect_screen "back on the main page" "$ref/main.pbm"
key Return
expect_screen "main menu again, its row remembered" "$ref/menu_about.pbm"
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=

# --- A key cuts a long splash short ---------------------------------------
# 25 s of splash; the main page comes well within the polling guard only
# because the key ends it.
start_app skip 250
expect_screen "long splash" "$golden/splash.pbm"
key Left
expect_screen "main page after a key" "$ref/main.pbm"
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=

# --- Held by the throttle safety, then binding ------------------------------
# The window always starts with the throttle stick low, so this model
# mixes the throttle inverted into Ch3: at power-on Ch3 is at full, and a model
# that wants its throttle channel low is held by the safety dialog. Raising
# the stick with `e` (stick mode 1) brings the channel down, and the dialog
# closes by itself; the protocol, DEVO without a fixed ID, then starts and
# binds, its dialog counting down until binding ends and the main page
# shows. (The headless tests start a model with the stick itself up.)
dialog_fs() {
    fresh_fs "$1" 10
    printf 'mode=1\nsplash_delay=10\n' >"$1/filesystem/deri7z/tx.ini"
    printf 'name=Model1\n[radio]\nprotocol=DEVO\nnum_channels=8\n[channel3]\ntemplate=simple\n[mixer]\nsrc=!THR\ndest=Ch3\n[safety]\nauto=min\n' \
        >"$1/filesystem/deri7z/models/model1.ini"
}
dref=$work/dialog-reference
dialog_fs "$dref"
"$build/velmora-headless" --filesystem "$dref" >"$dref/console.txt" 2>&1 <<CMDS
wait 3000
lcd $dref/safety.pbm
key e
key e
key e
key e
key e
wait 1000
lcd $dref/safety_half.pbm
key e
key e
key e
key e
key e
wait 20000
lcd $dref/main.pbm
quit
CMDS
[ -s "$dref/safety.pbm" ] && [ -s "$dref/safety_half.pbm" ] && [ -s "$dref/main.pbm" ] ||
    fail "the headless runner drew no dialog reference frames"
grep -qx "Ch3 is 100%," "$dref/console.txt" || fail "the reference run was not held by its safety (console: $dref/console.txt)"

run=$work/dialogs
dialog_fs "$run"
"$bin" --filesystem "$run" >"$run/console.txt" 2>&1 &
app_pid=$!
focus_window dialogs
expect_screen "safety dialog" "$dref/safety.pbm"
for k in 1 2 3 4 5; do key e; done
expect_screen "safety dialog following the throttle" "$dref/safety_half.pbm"
grep -q "^Binding" "$run/console.txt" && fail "binding began while the throttle was unsafe"
for k in 1 2 3 4 5; do key e; done
# The safety dialog goes by itself; binding begins at once.
binding_shown() { grep -qx "Binding Model1..." "$run/console.txt" && grep -qx "Press ENT to stop" "$run/console.txt"; }
wait_until 100 binding_shown || fail "no binding dialog after the throttle came down (console: $run/console.txt)"
# Binding ends by itself within about ten seconds; then the main page.
if ! wait_until 250 shows "$dref/main.pbm"; then
    { echo P1; echo 128 64; shown_rows; } >"$work/after-binding.actual.pbm"
    fail "the main page did not come back after binding (what it shows: $work/after-binding.actual.pbm)"
fi
kill "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=

echo "pages walk: all checks passed"
