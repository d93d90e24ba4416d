#!/usr/bin/env bash
# The window remembers its switches in panel.ini: a switch moved, power
# off, start again and the read-outs show it moved; the close dialog's
# plain Exit saves them too; an end that moved nothing writes nothing; a
# broken file keeps each bad key's default and the emulator runs on.
#
# Usage: panel_memory_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo python3
start_xvfb

new_run panel
start_velmora first
wait_until 100 readout_is HOLD0 100.00% || fail "first start: HOLD0 $(readout HOLD0)"
# x moves HOLD on by one position, c moves SW A (absent switches read -100 %
# whatever their counter, so the file shows the counter).
xdotool key x
wait_until 50 readout_is HOLD0 -100.00% || fail "x: HOLD0 $(readout HOLD0)"
readout_is HOLD1 100.00% || fail "x: HOLD1 $(readout HOLD1)"
xdotool key c key c
power_off first
[ "$(grep -v '^;' "$fsroot/panel.ini")" = "$(printf 'hold=1\nfmode=0\nswa=2\nswb=0')" ] ||
    fail "panel.ini after power-off: $(cat "$fsroot/panel.ini")"

start_velmora second
wait_until 100 readout_is HOLD1 100.00% || fail "restart: HOLD1 $(readout HOLD1), the moved switch was not restored"
readout_is HOLD0 -100.00% || fail "restart: HOLD0 $(readout HOLD0)"
before=$(sha256sum "$fsroot/panel.ini")
power_off second
[ "$(sha256sum "$fsroot/panel.ini")" = "$before" ] || fail "an end that moved nothing rewrote panel.ini"

# The close dialog's plain Exit saves the switches as well.
start_velmora third
xdotool key z
ask_to_close third
xdotool key Return
wait_exit third
grep -qx 'fmode=1' "$fsroot/panel.ini" || fail "Exit in the close dialog: $(cat "$fsroot/panel.ini")"

# A broken file: the keys that parse apply, the others keep their default.
printf 'hold=9\nfmode=one\nswa=\nswb=3\nnonsense\n[section]\nhold=1\n' >"$fsroot/panel.ini"
start_velmora broken
wait_until 100 readout_is HOLD0 100.00% || fail "broken file: HOLD0 $(readout HOLD0), not the default"
grep -q 'panel.ini: hold=9 is not a switch position' "$run/console.txt" || fail "broken file: hold=9 not reported"
xdotool key x
wait_until 50 readout_is HOLD1 100.00% || fail "broken file: the keys do not work"
power_off broken
grep -qx 'swb=3' "$fsroot/panel.ini" || fail "broken file: swb=3 was not applied: $(cat "$fsroot/panel.ini")"

echo "panel memory: all checks passed"
