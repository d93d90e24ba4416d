#!/usr/bin/env bash
# Power-off saves what changed, and only that: one trim step on the right
# vertical trim (Shift+e), then the power key; in a copy of the build's
# file system exactly the current model's file is rewritten, holding the
# new trim value, and nothing else is touched (no transmitter settings
# file appears, no temporary file is left). Then the same through the
# window's close dialog and its "Save && Exit".
#
# Usage: save_on_poweroff_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo python3
start_xvfb

new_run save
[ -f "$fsroot/models/model1.ini" ] || fail "the build ships no models/model1.ini"
[ -f "$fsroot/tx.ini" ] && fail "the build ships a tx.ini; this test needs the defaults"
# Every file with its checksum, to find what power-off wrote.
snapshot() { (cd "$fsroot" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
snapshot >"$work/before.txt"

start_velmora start

# Start-up centres the sticks once the settings are read; from then on buttons count.
wait_until 100 readout_is RIGHT_H 0.00% || fail "sticks never centred (RIGHT_H $(readout RIGHT_H))"
readout_is Ch2 0.00% || fail "Ch2 reads $(readout Ch2) before the trim"

# One step up of the right vertical trim: 0.1 % on the elevator, Ch2 in
# stick mode 2.
xdotool key shift+e
wait_until 100 readout_is Ch2 0.10% || fail "Shift+e did not trim Ch2 (it reads $(readout Ch2))"

power_off poweroff

snapshot >"$work/after.txt"
changed=$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^> [0-9a-f]*  \.\///p')
[ "$changed" = "models/model1.ini" ] || fail "power-off changed: ${changed:-nothing}"
gone=$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^< [0-9a-f]*  \.\///p')
[ "$gone" = "models/model1.ini" ] || fail "files lost or renamed: $gone"

# The trim value sits in the second trim's section.
trim2=$(awk '/^\[/ {section=$0} section == "[trim2]" && /^value=/' "$fsroot/models/model1.ini")
[ "$trim2" = "value=1,0,0" ] || fail "[trim2] holds '${trim2:-no value line}', not value=1,0,0"
# Everything else of the model is as shipped.
diff <(grep -v '^value=1,0,0$' "$fsroot/models/model1.ini") "$build/filesystem/deri7z/models/model1.ini" >/dev/null \
    || fail "model1.ini changed beyond the trim value"

# --- Closing the window with "Save && Exit" ---------------------------------
start_velmora close
wait_until 100 readout_is Ch2 0.10% || fail "the saved trim is not back after a restart (Ch2 $(readout Ch2))"
# Two steps down: -0.1 %.
xdotool key shift+d shift+d
wait_until 100 readout_is Ch2 -0.10% || fail "Shift+d did not trim Ch2 (it reads $(readout Ch2))"
ask_to_close close
# Escape picks the dialog's first button, "Save && Exit".
xdotool key Escape
wait_exit close "after Save && Exit"
trim2=$(awk '/^\[/ {section=$0} section == "[trim2]" && /^value=/' "$fsroot/models/model1.ini")
[ "$trim2" = "value=-1,0,0" ] || fail "after Save && Exit [trim2] holds '${trim2:-no value line}', not value=-1,0,0"
[ -f "$fsroot/tx.ini" ] && fail "Save && Exit wrote tx.ini although no setting changed"

echo "save on power-off: all checks passed"
