#!/usr/bin/env bash
# HiSky on the headless runner with the radio bus captured and the
# nRF24L01 forced on: the 9-step cycle of 100 us steps (100 ms each on the
# runner, one protocol microsecond being a millisecond there), binding
# without a fixed ID, and the channel packet of 6- and 4-channel models.
#
# Usage: hisky_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS EXTRA: aileron mixed to channels 1 and 5.
model() {
    printf 'name=Hisky\n[radio]\nprotocol=HiSky\nnum_channels=%s\n%s[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[channel5]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch5\n' "$1" "$2"
}
# "MS CH BYTES" for every payload, CH the last channel tuned before it.
packets() {
    awk '$2 == "25" { ch = $3 } $2 == "A0" { line = $1 " " ch; for (i = 3; i <= NF; i++) line = line " " $i; print line }' \
        "$work/bus.txt"
}

nrf_run 30000 "$(model 6 '')" 'input AIL 10000'
nrf_bus "22 01" >"$work/bus.txt"
# No fixed ID: address 25 30 66 0C E4 and odd hop channels from 25.
grep -q '^Effective id: 2530660CE4' "$work/out.txt" || fail "no 'Effective id' line"
grep -q '^FH Seq: 25, 15, 63, 13, 3, 51, 69, 49, 71, 41, 59, 23, 37, 21, 57, 29, 65, 73, 47, 35, ' "$work/out.txt" ||
    fail "no 'FH Seq' line"
# Set-up: receive pipe, no auto-acknowledge, the address twice, width 10,
# channel 81, powered up, 5-byte addresses, 1 Mbit/s and 150 mW, status.
awk '$1 == 0' "$work/bus.txt" | head -12 | cut -d' ' -f2- | tr '\n' '|' >"$work/setup.txt"
[ "$(cat "$work/setup.txt")" = "22 01|21 00|30 25 30 66 0C E4|2A 25 30 66 0C E4|31 0A|25 51|20 0E|23 03|26 07|26 07|27 70|50 53|" ] ||
    fail "chip set-up: $(cat "$work/setup.txt")"
packets >"$work/packets.txt"
# Five bind packets on channel 81, 900 apart from 1200: the address, then
# the address sum AB 01 with packet numbers 0-2 and the hop channels.
awk '$2 == 51' "$work/packets.txt" | cut -d' ' -f1,3- >"$work/bind.txt"
printf '%s\n' '1200 FF AA 55 25 30 66 0C E4 00 00' '2100 AB 01 00 19 0F 3F 0D 03 33 45' \
    '3000 AB 01 01 31 47 29 3B 17 25 15' '3900 AB 01 02 39 1D 41 49 2F 23 00' '4800 FF AA 55 25 30 66 0C E4 00 00' |
    cmp -s - "$work/bind.txt" || fail "bind packets: $(tr '\n' '|' <"$work/bind.txt")"
# Channel packets every 900 from 1800 on the hop channels in order.
# Aileron +100 % on channels 1 and 5: 950 (B6, high bits 3); the others
# 500 (F4, 1), the throttle reversed 500 too.
awk '$2 != 51' "$work/packets.txt" >"$work/data.txt"
[ "$(wc -l <"$work/data.txt")" -ge 30 ] || fail "only $(wc -l <"$work/data.txt") channel packets in 30 s"
hops=(19 0F 3F 0D 03 33 45 31 47 29 3B 17 25 15 39 1D 41 49 2F 23)
n=0
while read -r ms ch bytes; do
    [ "$ms" = $((1800 + 900 * n)) ] || fail "channel packet $n at $ms"
    [ "$ch" = "${hops[$((n % 20))]}" ] || fail "channel packet $n on channel $ch"
    [ "$bytes" = "B6 F4 F4 F4 B6 F4 F4 F4 57 57" ] || fail "channel packet $n: $bytes"
    n=$((n + 1))
done <"$work/data.txt"

# Four channels: channel 5 is centred whatever the mixer makes of it.
# A fixed ID: no bind packets, address 72 4B 34 59 3E.
nrf_run 6000 "$(model 4 'fixed_id=123456\n')" 'input AIL 10000'
nrf_bus "22 01" >"$work/bus.txt"
grep -q '^Effective id: 724B34593E' "$work/out.txt" || fail "fixed ID: no 'Effective id: 724B34593E'"
packets >"$work/packets.txt"
awk '$2 == 51' "$work/packets.txt" | grep -q . && fail "fixed ID: bind packets sent"
[ "$(head -1 "$work/packets.txt")" = "1800 19 B6 F4 F4 F4 F4 F4 F4 F4 57 55" ] && fail "fixed ID: the hop list did not change"
awk '{ $1 = ""; $2 = ""; print }' "$work/packets.txt" | sort -u | sed 's/^ *//' >"$work/kinds.txt"
[ "$(cat "$work/kinds.txt")" = "B6 F4 F4 F4 F4 F4 F4 F4 57 55" ] || fail "4 channels: $(tr '\n' '|' <"$work/kinds.txt")"

finish "HiSky on the runner"
