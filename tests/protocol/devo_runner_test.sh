#!/usr/bin/env bash
# DEVO on the headless runner with the radio bus captured: an 8-channel
# model without a fixed ID chooses its channels, binds, then sends channel
# packets and a failsafe beacon; with a fixed ID it does not bind by itself.
# (On the desktop one protocol microsecond is one millisecond, so a packet
# every 2400 us is one every 2400 ms of the virtual clock.)
#
# Usage: devo_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run RADIO_EXTRA: model 1 is an 8-channel DEVO model with the extra lines
# in its [radio] section; 30 s of virtual time with the bus captured.
run() {
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=DEVO\nnum_channels=8\n$1[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n"
    run_commands 'spi on' 'wait 30000' 'quit' >"$work/out.txt"
}
# The packets: writes of the 16-byte transmit buffer (register 0x20 with
# the write bit), as "MS KIND B1 ... B15".
packets() {
    awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "A0" {
        line = $3; for (i = 5; i <= NF; i++) line = line " " $i; print line }' "$work/out.txt"
}

run ''
grep -qx 'Radio Channels: 04 08 0c' "$work/out.txt" || fail "no 'Radio Channels: 04 08 0c' line"
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 10 ] || fail "only $(wc -l <"$work/packets.txt") packets in 30 s"
# One packet every 2400 ms, the first at 2500.
awk 'NR == 1 && $1 != 2500 { print "first packet at " $1 } NR > 1 && $1 - prev != 2400 { print "gap " $1 - prev " before " $1 } { prev = $1 }' \
    "$work/packets.txt" | while read -r line; do echo "FAIL: $line"; done | grep -q . && fail "packet timing"
# Bind packets (kind 0x0A) carry the three radio channels, and they stop
# when binding ends; the channel packets of 8 channels are kinds 0x0B and
# 0x0C; a failsafe beacon (0x07) follows.
first=$(head -1 "$work/packets.txt")
[ "$(cut -d' ' -f2-6 <<<"$first")" = "8A 03 00 04 08" ] || fail "first packet is not a bind packet: '$first'"
last_bind=$(awk '$2 == "8A" { t = $1 } END { print t + 0 }' "$work/packets.txt")
[ "$last_bind" -gt 0 ] && [ "$last_bind" -lt 10000 ] || fail "bind packets until $last_bind ms"
grep -q '^[0-9]* 8B ' "$work/packets.txt" && grep -q '^[0-9]* 8C ' "$work/packets.txt" || fail "no channel packets 0x0B and 0x0C"
awk '$2 == "8D" || $2 == "8E" { bad = 1 } END { exit bad }' "$work/packets.txt" || fail "an 8-channel model sent packets for channels 9-12"
grep -q '^[0-9]* 87 ' "$work/packets.txt" || fail "no failsafe beacon in 30 s"

run 'fixed_id=123456\n'
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 10 ] || fail "fixed ID: only $(wc -l <"$work/packets.txt") packets"
grep -q '^[0-9]* 8A ' "$work/packets.txt" && fail "a fixed ID model bound by itself"

finish "DEVO on the runner"
