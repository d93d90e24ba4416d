#!/usr/bin/env bash
# The desktop window end to end, on a private X server: its size and grey
# LCD, a stick moved by the keyboard reaching the read-outs, the throttle
# stick of the stick mode starting low, power-off by key, the USB screen
# when Enter is held at start, and the close dialog.
#
# Usage: window_test.sh BUILD_DIR
# Each run uses a copy of the build's file system, since power-off may
# write the model and the transmitter settings back.
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert python3
start_xvfb

# start_app NAME [TX_INI_TOP_LINE]: a fresh copy of the file system and a
# running velmora in it; sets run, app_pid and win.
start_app() {
    new_run "$1"
    if [ -n "${2:-}" ]; then
        local tx=$fsroot/tx.ini
        # Top-level keys must come before the first section.
        { echo "$2"; [ -f "$tx" ] && grep -v "^${2%%=*}=" "$tx"; } >"$run/tx.ini"
        mv "$run/tx.ini" "$tx"
    fi
    start_velmora "$1"
}

# Histogram of the LCD area (256 x 128 at (0, 56) in the window).
lcd_colours() {
    import -window root "$run/screen.png" || return 1
    convert "$run/screen.png" -crop "256x128+$win_x+$((win_y + 56))" +repage \
        -format %c histogram:info:- | sed -n 's/.*: ([ ]*\([0-9]*\),[ ]*\([0-9]*\),[ ]*\([0-9]*\)).*/\1,\2,\3/p' | sort -u
}

# --- Normal start in stick mode 2 ---------------------------------------
start_app mode2 mode=2
size=$(xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 576x240 ] || fail "window is $size, not 576x240"

# Start-up centres the sticks once the settings are read: RIGHT_H leaves -100 %.
wait_until 100 readout_is RIGHT_H 0.00% || fail "sticks never centred (RIGHT_H $(readout RIGHT_H))"
readout_is LEFT_V -100.00% || fail "mode 2: LEFT_V reads $(readout LEFT_V), not -100.00%"
readout_is RIGHT_V 0.00% || fail "mode 2: RIGHT_V reads $(readout RIGHT_V), not 0.00%"

colours=$(lcd_colours)
echo "$colours" | grep -qx '170,170,170' || fail "no grey in the LCD area: $colours"
others=$(echo "$colours" | grep -vx -e '170,170,170' -e '0,0,0')
[ -z "$others" ] || fail "LCD area has colours other than grey and black: $others"

for _ in $(seq 11); do xdotool key e; done
wait_until 100 readout_is RIGHT_V 100.00% || fail "eleven e: RIGHT_V reads $(readout RIGHT_V)"
xdotool key e
xdotool key d
wait_until 100 readout_is RIGHT_V 80.00% || fail "e at the top, then d: RIGHT_V reads $(readout RIGHT_V)"
# The start-up model mixes one to one; in mode 2 the right vertical stick
# is the elevator, channel 2.
wait_until 100 readout_is Ch2 80.00% || fail "Ch2 does not follow RIGHT_V: $(readout Ch2)"
readout_is Ch3 -100.00% || fail "Ch3 (throttle, LEFT_V at its low end) reads $(readout Ch3)"

power_off mode2

# --- Enter held at start: the USB screen until power-off ---------------------
# The server lets a fake key go when its client disconnects, so one
# xdotool holds Enter for the whole start and says when it is down.
xdotool keydown Return exec --sync --args 2 touch "$work/enter_held" sleep 120 &
helper_pid=$!
enter_held() { [ -e "$work/enter_held" ]; }
wait_until 100 enter_held || fail "could not hold Enter"
start_app usb
# The USB screen polls the power switch, so the window stays live: a
# stick key reaches the read-outs while the sticks are still unplaced
# (start-up past the USB screen would have centred RIGHT_H).
has_readout() { [ -n "$(readout RIGHT_V)" ]; }
wait_until 100 has_readout || fail "Enter held: no read-outs"
kill "$helper_pid"
wait "$helper_pid" 2>/dev/null
helper_pid=
xdotool key e
wait_until 100 readout_is RIGHT_V -80.00% || fail "Enter held: window not live, RIGHT_V $(readout RIGHT_V)"
readout_is RIGHT_H -100.00% || fail "Enter held: RIGHT_H reads $(readout RIGHT_H), start-up went on"
kill -0 "$app_pid" 2>/dev/null || fail "Enter held: velmora ended before power-off"
# The USB logo: black on the grey LCD, and nothing else.
colours=$(lcd_colours)
echo "$colours" | grep -qx '0,0,0' || fail "Enter held: no USB logo on the LCD ($colours)"
others=$(echo "$colours" | grep -vx -e '170,170,170' -e '0,0,0')
[ -z "$others" ] || fail "Enter held: LCD area has colours other than grey and black: $others"
# Centred: the ink's margins left and right, top and bottom, differ by at
# most one LCD pixel (two window pixels).
read -r ink_w ink_h ink_x ink_y < <(convert "$run/screen.png" -crop "256x128+$win_x+$((win_y + 56))" +repage \
    -trim -format '%w %h %X %Y' info: | tr -d '+')
margin_ok() { local d=$(($1 - $2)); [ "${d#-}" -le 2 ]; }
margin_ok "$ink_x" $((256 - ink_x - ink_w)) && margin_ok "$ink_y" $((128 - ink_y - ink_h)) \
    || fail "Enter held: USB logo not centred (${ink_w}x${ink_h} at $ink_x,$ink_y)"
power_off usb

# --- Closing the window asks; its plain Exit ends with status 0 -----------
start_app close
ask_to_close close
kill -0 "$app_pid" 2>/dev/null || fail "close: velmora ended without asking"
# Return takes the dialog's default button, the plain "Exit".
xdotool key Return
wait_exit close

echo "window: all checks passed"
