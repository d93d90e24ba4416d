#!/usr/bin/env bash
# A mixer built with the keys in the desktop window, as a new pilot would:
# the "Mixer" page from the model menu, Ch5's Simple mixer switched from
# FMODE1 to the aileron at 50 % and saved; the aileron keys then move the
# Ch5 read-out by half as much as the Ch1 read-out, which the same stick
# drives at full scale.
#
# Usage: mixer_window_test.sh BUILD_DIR
# With MIXER_WINDOW_SHOTS=DIR the window is kept there as PNGs.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import
start_xvfb
new_run mixer
printf 'mode=2\nsplash_delay=5\n' >"$fsroot/tx.ini"
start_velmora mixer

key() {
    xdotool key "$1"
    sleep 0.25
}
keys() {
    local k=$1 n=$2
    for _ in $(seq "$n"); do key "$k"; done
}
shot() {
    [ -n "${MIXER_WINDOW_SHOTS:-}" ] || return 0
    mkdir -p "$MIXER_WINDOW_SHOTS"
    import -window root -crop "576x240+$win_x+$win_y" +repage "$MIXER_WINDOW_SHOTS/$1.png"
}
# The percentage a read-out shows, without the sign's spaces or the "%".
pct() { readout "$1" | tr -d '%'; }

wait_until 100 readout_is RIGHT_H 0.00% || fail "sticks never centred"
# The splash's half second is over well before the first key.
sleep 2
key Return                 # main menu
key Return                 # model menu
key Down
key Return                 # Mixer
shot list
keys Down 9                # Ch5's template
key Return
keys Down 2                # Src: FMODE1 -> AIL
keys Left 7
keys Down 2                # Scale 100 -> 50
keys Left 50
shot editor
keys Up 3                  # Save
key Return
keys f 5                   # aileron stick down
halved() {
    local a b
    a=$(pct Ch1)
    b=$(pct Ch5)
    [ -n "$a" ] && [ -n "$b" ] && awk -v a="$a" -v b="$b" 'BEGIN { exit !(a != 0 && a / 2 - b < 0.01 && b - a / 2 < 0.01) }' 
}
wait_until 100 halved || fail "Ch5 does not follow the aileron at half: Ch1 $(readout Ch1), Ch5 $(readout Ch5)"
shot moved
power_off mixer
grep -q '^scalar=50' "$fsroot/models/model1.ini" || fail "the mixer was not saved at power-off"
echo "mixer_window: all checks passed"
