#!/usr/bin/env bash
# The standard-mode pages through the headless runner, on the shipped heli
# (model 2), as a pilot would set it up: each page edited from the model
# menu, the channel outputs read after each edit, and after power off the
# model file holding every change.
set -u
. "$(dirname "$0")/../../support/runner_lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)
fresh_filesystem
# Stick mode 1: the runner's stick names are the mixer's inputs.
printf 'current_model=2\nmode=1\n' >"$fs/tx.ini"

# The session; `echo NAME` + `print channels` marks each reading.
session() {
    cat <<'CMDS'
wait 4000
input THR 0
input ELE 0
input AIL 0
input RUD 5000
input HOLD0 10000
input HOLD1 -10000
input FMODE0 10000
input FMODE1 -10000
wait 100
echo start
print channels
tap Enter
tap Enter
tap Down
tap Enter
tap Down
tap Down
tap Down
tap Right
wait 100
echo reversed
print channels
tap Exit
tap Down
tap Down
tap Enter
tap Down
tap Down
tap Down
tap Right
tap Right
tap Right
tap Right
tap Right
input RUD 0
wait 100
echo subtrim
print channels
tap Exit
tap Down
tap Enter
tap Down
tap Down
tap Down
tap Down
tap Down
tap Down
tap Left
tap Left
tap Left
tap Left
tap Left
tap Down
tap Right
tap Right
tap Right
tap Right
tap Right
tap Up
tap Left
tap Right
input RUD 10000
wait 100
echo travel
print channels
input RUD 0
tap Exit
tap Down
tap Enter
input THR -10000
wait 100
echo thr_before
print channels
tap Down
tap Right
wait 100
echo thr_normal
print channels
tap Up
tap Right
tap Down
tap Left
input FMODE0 -10000
input FMODE1 10000
wait 100
echo thr_idle1
print channels
input FMODE0 10000
input FMODE1 -10000
wait 100
echo thr_normal_again
print channels
tap Up
tap Left
tap Down
tap Down
tap Down
tap Down
tap Down
tap Down
input THR -2500
wait 100
echo thr_point4_line
print channels
tap Enter
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
wait 100
echo thr_point4
print channels
input THR -7500
wait 100
echo thr_point2
print channels
tap Exit
tap Down
tap Enter
input THR 10000
wait 100
echo pit_before
print channels
tap Down
tap Down
hold Left 1000
wait 100
echo pit_after
print channels
tap Exit
tap Down
tap Enter
tap Down
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Right
tap Up
tap Left
tap Right
input THR 10000
input HOLD0 -10000
input HOLD1 10000
wait 100
echo held
print channels
input HOLD0 10000
input HOLD1 -10000
wait 100
echo free
print channels
tap Exit
tap Down
tap Enter
tap Down
tap Right
tap Right
tap Right
tap Right
tap Right
wait 100
echo gyro
print channels
tap Exit
tap Down
tap Enter
input ELE 5000
wait 100
echo swash_before
print channels
tap Down
tap Left
tap Left
tap Left
tap Left
tap Left
wait 100
echo swash_after
print channels
input ELE 0
tap Exit
tap Down
tap Enter
tap Enter
tap Right
tap Right
tap Right
tap Exit
tap Down
tap Enter
input FMODE0 -10000
input FMODE1 10000
tap Down
tap Down
tap Left
wait 100
echo assign_before_enter
print channels
tap Exit
tap Enter
tap Down
tap Down
tap Left
wait 100
echo assign_still
print channels
tap Enter
wait 100
echo assign_saved
print channels
tap Exit
key '
wait 500
CMDS
}
out=$(session | (cd "$work" && "$build/velmora-headless") 2>"$work/err")
grep -q "cannot run" "$work/err" && fail "the runner refused a command: $(cat "$work/err")"

# reading NAME: the channels line printed after `echo NAME`.
reading() { grep -A1 -x "$1" <<<"$out" | tail -n 1; }
# expect NAME CH VALUE [WHY]
expect() {
    local v
    v=$(ch "$(reading "$1")" "$2")
    [ "$v" = "$3" ] || fail "$1: Ch$2 is $v, expected $3${4:+ ($4)}"
}

# Reverse: the rudder (80 % of a half stick) changes sign.
expect start 4 3400
expect reversed 4 -3400 "Reverse flips the channel"
# Subtrim 0.5 %: the centre of the reversed rudder moves by 50.
expect subtrim 4 50
# Travel: Up 105, Down back to equal (stored as 0); full stick, reversed,
# uses the up side: -(8000 * 105 %) + 50.
expect travel 4 -8350
# Throttle curves: L from -100 to -99 in Normal, the Idle Up 1 curve
# (L 50 -> 49) with the fly-mode switch in position 1.
expect thr_before 3 -10000
expect thr_normal 3 -9900
expect thr_idle1 3 4900
expect thr_normal_again 3 -9900
# Point 4 picked by hand: from -25 (on the line from L -99 to H 100) to
# -15; point 2 then lies on the line from L to point 4: -99 + 84 / 3.
expect thr_point4_line 3 -2500
expect thr_point4 3 -1500
expect thr_point2 3 -7100
# Pitch curves: H of Normal (the mode the throttle page left) from 100
# to 75 moves the swash servos.
expect pit_before 1 6000
expect pit_after 1 4500 "75 % pitch through the 60 % pitch mix"
# Throttle hold: safe value 0, hold off and on again: -110 while held.
expect held 3 -11000
expect free 3 10000
# Gyro sense: Value 0 from 70 % to 75 %, the mixer's scalar 50.
expect gyro 5 5000
# Swash: ELE Mix 60 -> 55 with the elevator stick at half (the pitch at
# 75 % from the edit above).
expect swash_before 1 5520
expect swash_after 1 5435
# Switch assignment: gyro sense on HOLD; until Enter the gyro still
# follows the fly-mode switch (position 1: Value 1, 60 %).
expect assign_before_enter 5 2000
expect assign_still 5 2000 "the switch changed before Enter"
expect assign_saved 5 5000 "after Enter the gyro follows HOLD (position 0: Value 0)"

# Power off saved every change: the model file as expected.
if ! diff -u "$here/expected/model2_edited.ini" "$fs/models/model2.ini" >"$work/diff"; then
    fail "the saved model differs from expected/model2_edited.ini:"
    cat "$work/diff"
fi
finish std_pages_runner
