#!/usr/bin/env bash
# The runner's `tunes on` / `tunes off`: each tune that starts while on is
# one "tune MS NAME" line with the virtual clock and the event's section
# name; nothing while off, and nothing for an event that has no notes.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
tunes() { grep '^tune' "$1" | tr '\n' '|'; }

# --- the battery alarm, first at once, then every 30 s -----------------------------
# 4000 mV is below the alarm (4100) and above the critical voltage (3900);
# the battery is checked every 100 ms.
fresh_filesystem
alarm_script=('wait 300' 'tunes on' 'voltage 4000' 'wait 200' 'tunes off' 'wait 30000' 'tunes on'
    'wait 30500' 'tunes maybe' 'tunes' quit)
run_commands "${alarm_script[@]}" >"$work/alarm.out" 2>"$work/alarm.err"
[ "$(tunes "$work/alarm.out")" = "tune 400 batt_alarm|tune 60400 batt_alarm|" ] ||
    fail "battery alarm: $(tunes "$work/alarm.out")"
for bad in "tunes maybe" "tunes"; do
    grep -qxF "headless: cannot run \"$bad\"" "$work/alarm.err" || fail "\"$bad\" not reported"
done

# --- an event whose section has no notes starts no tune ---------------------------
# The section stays, its notes go.
sed -i '/^\[batt_alarm\]/,/^$/{/^\[/!d}' "$fs/media/sound.ini"
grep -qx '\[batt_alarm\]' "$fs/media/sound.ini" || fail "the test's sound file lost its section"
run_commands "${alarm_script[@]}" >"$work/silent.out" 2>/dev/null
[ -z "$(tunes "$work/silent.out")" ] || fail "a section without notes started: $(tunes "$work/silent.out")"

# --- the shutdown tune at power-off ----------------------------------------------------
fresh_filesystem
printf 'music_shutdown=1\n' >"$fs/tx.ini"
run_commands 'wait 300' 'tunes on' "key '" 'wait 1000' 'print clock' >"$work/off.out"
[ "$(tunes "$work/off.out")" = "tune 305 shutdown|" ] || fail "power-off: $(tunes "$work/off.out")"
grep -q '^clock:' "$work/off.out" && fail "still running after the shutdown tune"

finish "runner tunes"
