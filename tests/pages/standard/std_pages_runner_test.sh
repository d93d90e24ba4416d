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

# rep LINE N: the runner command LINE, N times.
rep() { for _ in $(seq "$2"); do echo "$1"; done; }
# mark NAME: a reading, `echo NAME` + `print channels`, once the mixer has
# run.
mark() { printf '%s\n' 'wait 100' "echo $1" 'print channels'; }
# page N: from a page back to the model menu, and the page N rows further
# down opened.
page() {
    echo 'tap Exit'
    rep 'tap Down' "$1"
    echo 'tap Enter'
}

# The session, one block a page.
session() {
    printf '%s\n' 'wait 4000' 'input THR 0' 'input ELE 0' 'input AIL 0' 'input RUD 5000' \
        'input HOLD0 10000' 'input HOLD1 -10000' 'input FMODE0 10000' 'input FMODE1 -10000'
    mark start
    # Reverse: the main menu, the model menu, its second row; Ch4.
    printf '%s\n' 'tap Enter' 'tap Enter' 'tap Down' 'tap Enter'
    rep 'tap Down' 3
    echo 'tap Right'
    mark reversed
    # Subtrim (past D/R & Exp): Ch4.
    page 2
    rep 'tap Down' 3
    rep 'tap Right' 5
    echo 'input RUD 0'
    mark subtrim
    # Travel adjust: Ch4's Down, then its Up.
    page 1
    rep 'tap Down' 6
    rep 'tap Left' 5
    echo 'tap Down'
    rep 'tap Right' 5
    printf '%s\n' 'tap Up' 'tap Left' 'tap Right' 'input RUD 10000'
    mark travel
    echo 'input RUD 0'
    # Throttle curves: L in Normal, L in Idle Up 1, then point 4 by hand.
    page 1
    echo 'input THR -10000'
    mark thr_before
    printf '%s\n' 'tap Down' 'tap Right'
    mark thr_normal
    printf '%s\n' 'tap Up' 'tap Right' 'tap Down' 'tap Left' 'input FMODE0 -10000' 'input FMODE1 10000'
    mark thr_idle1
    printf '%s\n' 'input FMODE0 10000' 'input FMODE1 -10000'
    mark thr_normal_again
    printf '%s\n' 'tap Up' 'tap Left'
    rep 'tap Down' 6
    echo 'input THR -2500'
    mark thr_point4_line
    echo 'tap Enter'
    rep 'tap Right' 10
    mark thr_point4
    echo 'input THR -7500'
    mark thr_point2
    # Pitch curves: H of Normal.
    page 1
    echo 'input THR 10000'
    mark pit_before
    rep 'tap Down' 2
    echo 'hold Left 1000'
    mark pit_after
    # Throttle hold: the safe value, then hold off and on.
    page 1
    echo 'tap Down'
    rep 'tap Right' 100
    printf '%s\n' 'tap Up' 'tap Left' 'tap Right' 'input THR 10000' 'input HOLD0 -10000' 'input HOLD1 10000'
    mark held
    printf '%s\n' 'input HOLD0 10000' 'input HOLD1 -10000'
    mark free
    # Gyro sense: Value 0.
    page 1
    echo 'tap Down'
    rep 'tap Right' 5
    mark gyro
    # Swash: ELE Mix.
    page 1
    echo 'input ELE 5000'
    mark swash_before
    echo 'tap Down'
    rep 'tap Left' 5
    mark swash_after
    echo 'input ELE 0'
    # Fail-safe: Ch1 on, at 3 (only the saved model shows it).
    page 1
    echo 'tap Enter'
    rep 'tap Right' 3
    # Switch assignment: gyro sense from the fly-mode switch to HOLD, left
    # with Exit (nothing saved), then chosen again and saved with Enter.
    page 1
    printf '%s\n' 'input FMODE0 -10000' 'input FMODE1 10000'
    rep 'tap Down' 2
    echo 'tap Left'
    mark assign_before_enter
    printf '%s\n' 'tap Exit' 'tap Enter'
    rep 'tap Down' 2
    echo 'tap Left'
    mark assign_still
    echo 'tap Enter'
    mark assign_saved
    printf '%s\n' 'tap Exit' "key '" 'wait 500'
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
