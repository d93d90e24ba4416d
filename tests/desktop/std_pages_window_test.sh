#!/usr/bin/env bash
# The standard-mode pages in the real window, as a new pilot tries them on
# the shipped heli: the model menu with the standard pages, the throttle
# curve followed by the throttle stick and edited, then a channel reversed
# on the Reverse page, the read-outs moving with each edit, and power off
# saving both changes. Each screen is read back from a screenshot of the
# window's LCD and compared with what the headless runner draws after the
# same keys.
#
# Usage: std_pages_window_test.sh BUILD_DIR
# With STD_PAGES_SHOTS=DIR each screen passed is kept there as a PNG.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert
start_xvfb

heli_fs() {
    mkdir -p "$1"
    cp -r "$build/filesystem" "$1/"
    printf 'current_model=2\nmode=2\nsplash_delay=10\n' >"$1/filesystem/deri7z/tx.ini"
}

screen_shots=${STD_PAGES_SHOTS:-}

key() {
    xdotool key "$1"
    sleep 0.2
}

# --- What the headless runner draws after the same keys -------------------
ref=$work/reference
heli_fs "$ref"
"$build/velmora-headless" --filesystem "$ref" >"$ref/console.txt" 2>&1 <<CMDS
wait 3000
lcd $ref/main.pbm
tap Enter
tap Enter
lcd $ref/model_menu.pbm
tap Down
tap Down
tap Down
tap Down
tap Down
tap Enter
wait 200
lcd $ref/throttle.pbm
key q
key q
key q
key q
key q
key q
key q
wait 300
lcd $ref/throttle_up.pbm
tap Down
tap Right
tap Right
tap Right
wait 200
lcd $ref/throttle_edited.pbm
tap Exit
tap Up
tap Up
tap Up
tap Up
tap Enter
tap Down
tap Down
tap Right
wait 200
lcd $ref/reversed.pbm
quit
CMDS
for f in main model_menu throttle throttle_up throttle_edited reversed; do
    [ -s "$ref/$f.pbm" ] || fail "the headless runner drew no $f frame"
done

# --- The session in the window ---------------------------------------------
new_run walk
printf 'current_model=2\nmode=2\nsplash_delay=10\n' >"$fsroot/tx.ini"
start_velmora walk
expect_screen "main page" "$ref/main.pbm"
key Return
key Return
expect_screen "model menu" "$ref/model_menu.pbm"
for i in 1 2 3 4 5; do key Down; done
key Return
expect_screen "throttle curves" "$ref/throttle.pbm"
wait_until 100 readout_is Ch3 -100.00% || fail "throttle low: Ch3 reads $(readout Ch3)"
for i in 1 2 3 4 5 6 7; do key q; done
expect_screen "throttle curves, stick up" "$ref/throttle_up.pbm"
wait_until 100 readout_is LEFT_V 40.00% || fail "seven q: LEFT_V reads $(readout LEFT_V)"
ch3_before=$(readout Ch3)
key Down
key Right
key Right
key Right
expect_screen "throttle curve edited" "$ref/throttle_edited.pbm"
wait_until 100 readout_is Ch3 40.00% || fail "the edited curve: Ch3 reads $(readout Ch3), was $ch3_before"
key Escape
for i in 1 2 3 4; do key Up; done
key Return
key Down
key Down
key Right
expect_screen "Ch3 reversed" "$ref/reversed.pbm"
wait_until 100 readout_is Ch3 -40.00% || fail "reversed: Ch3 reads $(readout Ch3)"

power_off "power off"
saved=$fsroot/models/model2.ini
grep -q '^points=-97,-73,-48,-24,1,26,50,75,100$' "$saved" || fail "the edited throttle curve was not saved"
awk '/^\[channel3\]/ {c = 1; next} /^\[/ {c = 0} c && /^reverse=1$/ {found = 1} END {exit !found}' "$saved" ||
    fail "Ch3's reverse was not saved"
echo "std_pages_window: all checks passed"
