#!/usr/bin/env bash
# Sticks set with the mouse on their read-out fields: a click sets the
# stick at the pointer (-100 % at the left edge, +100 % at the right), a
# drag follows it, the channel follows the stick at full resolution, a key
# steps on from the nearest step, and a double click centres the stick.
#
# Usage: mouse_sticks_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo
start_xvfb

new_run mouse
start_velmora mouse
wait_until 100 readout_is RIGHT_H 0.00% || fail "sticks never centred (RIGHT_H $(readout RIGHT_H))"

# RIGHT_H (the aileron) is the first read-out: 60 pixels wide at (346, 5).
field_x=$((win_x + 346))
field_y=$((win_y + 12))
click_at() { xdotool mousemove "$((field_x + $1))" "$field_y" click 1; }

click_at 15
# (15 * 20000 + 29) / 59 - 10000, in hundredths of a percent
wait_until 50 readout_is RIGHT_H -49.15% || fail "click at 15 px: RIGHT_H $(readout RIGHT_H)"
# The shipped model 1 mixes the aileron one to one into channel 1.
wait_until 50 readout_is Ch1 -49.15% || fail "Ch1 does not follow the mouse: $(readout Ch1)"

# The nearest key step to -49.15 % is -40 %; one more step is -20 %.
xdotool key r
wait_until 50 readout_is RIGHT_H -20.00% || fail "r after the click: RIGHT_H $(readout RIGHT_H)"

# A drag from the left edge past the right edge ends at +100 %.
xdotool mousemove "$field_x" "$field_y" mousedown 1
wait_until 50 readout_is RIGHT_H -100.00% || fail "press at the left edge: RIGHT_H $(readout RIGHT_H)"
xdotool mousemove "$((field_x + 30))" "$field_y"
wait_until 50 readout_is RIGHT_H 1.69% || fail "dragged to 30 px: RIGHT_H $(readout RIGHT_H)"
xdotool mousemove "$((field_x + 90))" "$field_y"
wait_until 50 readout_is RIGHT_H 100.00% || fail "dragged past the right edge: RIGHT_H $(readout RIGHT_H)"
xdotool mouseup 1
sleep 0.3
readout_is RIGHT_H 100.00% || fail "the stick did not hold after release: $(readout RIGHT_H)"

xdotool mousemove "$((field_x + 50))" "$field_y" click --repeat 2 --delay 80 1
wait_until 50 readout_is RIGHT_H 0.00% || fail "double click: RIGHT_H $(readout RIGHT_H)"

power_off mouse
echo "mouse sticks: all checks passed"
