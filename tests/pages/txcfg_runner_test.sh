#!/usr/bin/env bash
# The transmitter config page through the headless runner:
# - stick mode 1 and backlight 7 set on the page reach tx.ini at power-off
#   (expected file);
# - the stick calibration follows the sticks the runner moves, a reading
#   below 0 stored as 0, and is saved;
# - Exit while the max & min step is shown keeps the old calibration.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)

# Past the splash, main menu, transmitter menu, first row.
to_txcfg=("wait 300" "tap Exit" "wait 200" "tap Enter" "tap Down" "tap Enter" "tap Enter" "wait 300")
power_off=("key \\" "wait 500")
centre=("input 1 100" "input 2 200" "input 3 300" "input 4 400" "wait 300")

# ---- settings ----------------------------------------------------------------------
fresh_filesystem
keys=("${to_txcfg[@]}"
    # Stick mode 2 -> 1; down past Sticks, the buzz and alarm rows to Backlight 5 -> 7.
    "tap Left" "tap Down" "tap Down" "tap Down" "tap Down" "tap Down" "tap Down" "tap Down" "tap Down"
    "tap Right" "tap Right" "wait 200"
    "${power_off[@]}")
run_commands "${keys[@]}" >"$work/settings.out" 2>&1
diff -u "$fixtures/txcfg_after.ini" "$fs/tx.ini" >"$work/settings.diff" ||
    fail "tx.ini after the settings: $(cat "$work/settings.diff")"

# ---- calibration done ----------------------------------------------------------------
fresh_filesystem
keys=("${to_txcfg[@]}" "${centre[@]}" "tap Down" "tap Enter" "wait 300" "print page"
    "tap Enter" "wait 300"
    "input 1 9000" "input 2 -8000" "input 3 6000" "input 4 500" "wait 300"
    "input 1 50" "input 2 9500" "input 3 250" "input 4 399" "wait 300"
    # Done; the throttle (the second stick in mode 2) back down so that the restarted protocol has no
    # safety warning to give.
    "tap Enter" "wait 200" "input 2 -10000" "wait 200" "tap Enter" "wait 300" "print page"
    "${power_off[@]}")
run_commands "${keys[@]}" >"$work/cal.out" 2>&1
for line in "Input 1: Max: 9000 Min: 50 Zero: 100" "Input 2: Max: 9500 Min: 0 Zero: 200" \
    "Input 3: Max: 6000 Min: 250 Zero: 300" "Input 4: Max: 500 Min: 399 Zero: 400"; do
    grep -qx "$line" "$work/cal.out" || fail "calibration printed no line \"$line\""
done
[ "$(grep -c '^page: Transmitter config dialog: 0' "$work/cal.out")" = 2 ] ||
    fail "calibration did not stay on the page: $(grep '^page:' "$work/cal.out")"
cal=$(sed -n '/^\[calibrate1\]/,/^\[touch\]/p' "$fs/tx.ini" | tr -d ' ' | tr '\n' ' ')
[ "$cal" = "[calibrate1] max=9000 min=50 zero=100 [calibrate2] max=9500 min=0 zero=200 [calibrate3] max=6000 min=250 zero=300 [calibrate4] max=500 min=399 zero=400 [touch] " ] ||
    fail "stored calibration: $cal"

# ---- Exit in the max & min step ------------------------------------------------------
fresh_filesystem
# A calibration of its own, so that a rewrite would show.
sed "0,/max=0/s//max=7777/;0,/zero=0/s//zero=4321/" "$fixtures/txcfg_after.ini" >"$fs/tx.ini"
before=$(sed -n '/^\[calibrate1\]/,/^\[touch\]/p' "$fs/tx.ini")
keys=("${to_txcfg[@]}" "${centre[@]}" "tap Down" "tap Enter" "wait 300"
    "tap Enter" "wait 300" "input 1 9000" "input 2 -8000" "wait 300" "input 1 -9000" "input 2 -10000" "input 3 -10000" "wait 300"
    "tap Exit" "wait 300" "print page" "${power_off[@]}")
run_commands "${keys[@]}" >"$work/exit.out" 2>&1
grep -q "^Input 1:" "$work/exit.out" && fail "Exit printed the readings"
grep -q '^page: Transmitter config dialog: 0' "$work/exit.out" || fail "Exit did not come back to the page"
after=$(sed -n '/^\[calibrate1\]/,/^\[touch\]/p' "$fs/tx.ini")
grep -q "max=7777" <<<"$before" && [ "$before" = "$after" ] || fail "Exit changed the calibration: $after"

finish txcfg_runner_test
