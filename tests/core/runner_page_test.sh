#!/usr/bin/env bash
# The runner's `print page`, `echo` and `hold`: the page shown and whether
# a dialog is open, markers in the output where the script put them, and
# a button held long enough to repeat.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# --- pages in the order they are shown, between the script's markers ---------
fresh_filesystem
run_commands 'echo start' 'print page' 'wait 4600' 'echo after the splash' 'print page' \
    'tap Enter' 'print page' 'tap Exit' 'print page' 'echo' 'echo  two  words ' quit \
    >"$work/walk.out" 2>"$work/walk.err"
expected='start
page: Welcome dialog: 0
after the splash
page: Main page dialog: 0
page: (menu) dialog: 0
page: Main page dialog: 0

two  words'
got=$(grep -v -e '^Set ' -e '^Brightness:' -e '^Contrast:' -e '^Radio Channels:' "$work/walk.out")
[ "$got" = "$expected" ] || fail "walk: got
$got"
[ -s "$work/walk.err" ] && fail "walk: $(cat "$work/walk.err")"

# --- a dialog over the page --------------------------------------------------------
# The safety check holds the start while the throttle (stick mode 2: the
# left vertical stick, input 2) is not low, and closes once it is.
fresh_filesystem
printf '[safety]\nauto=min\n' >>"$fs/models/model1.ini"
run_commands 'input LEFT_V 0' 'wait 4000' 'print page' 'input LEFT_V -10000' 'wait 300' 'print page' quit \
    >"$work/dialog.out"
[ "$(grep '^page:' "$work/dialog.out" | tr '\n' '|')" = "page: Welcome dialog: 1|page: Main page dialog: 0|" ] ||
    fail "safety dialog: $(grep '^page:' "$work/dialog.out" | tr '\n' '|')"

# --- hold: the button repeats as long as it is held ---------------------------------
# Model 1 trims Ch1 with TRIMRH+, one step per press.
fresh_filesystem
run_commands 'wait 300' 'tap TRIMRH+' 'print channels' 'print clock' 'hold TRIMRH+ 2000' 'print clock' \
    'print channels' 'hold TRIMRH+' 'hold Nope 100' 'hold TRIMRH+ x' 'hold TRIMRH+ -5' 'print channels' quit \
    >"$work/hold.out" 2>"$work/hold.err"
step=$(ch "$(grep '^channels:' "$work/hold.out" | sed -n 1p)" 1)
held=$(ch "$(grep '^channels:' "$work/hold.out" | sed -n 2p)" 1)
[ -n "$step" ] && [ "$step" -gt 0 ] || fail "a tap did not trim Ch1: $step"
[ -n "$held" ] && [ "$held" -gt $((step * 10)) ] || fail "holding 2 s trimmed Ch1 to $held only (one tap: $step)"
before=$(grep '^clock:' "$work/hold.out" | sed -n 1p | cut -d' ' -f2)
after=$(grep '^clock:' "$work/hold.out" | sed -n 2p | cut -d' ' -f2)
# Held 2000 ms, then 50 ms released.
[ $((after - before)) = 2050 ] || fail "hold took $((after - before)) ms, not 2050"
for bad in "hold TRIMRH+" "hold Nope 100" "hold TRIMRH+ x" "hold TRIMRH+ -5"; do
    grep -qxF "headless: cannot run \"$bad\"" "$work/hold.err" || fail "\"$bad\" not reported"
done
[ "$(grep '^channels:' "$work/hold.out" | sed -n 3p)" = "$(grep '^channels:' "$work/hold.out" | sed -n 2p)" ] ||
    fail "a refused hold pressed the button"

finish "runner page"
