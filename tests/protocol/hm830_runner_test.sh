#!/usr/bin/env bash
# HM830 on the headless runner with the radio bus captured and the
# nRF24L01 forced on. The echo reads every status as 0xFF, bit 5 set, so
# each packet counts as acknowledged: the first call hands over to data at
# once, then data every 20 ms with a retune after 98 of them. (One
# protocol microsecond is one millisecond of the virtual clock.)
#
# Usage: hm830_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS FIXED_ID: aileron mixed to channel 2 (TAERG order).
model() {
    printf 'name=HM830\n[radio]\nprotocol=HM830\nnum_channels=%s\nfixed_id=%s\n[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n' "$1" "$2"
}
packets() { awk '$2 == "A0"' "$work/bus.txt"; }

# 98 + 1 packets and a few more: 50 s to the first, 98 * 20 s + 14 s.
nrf_run 2200000 "$(model 5 0)" 'input AIL -10000'
# Times from the first init_vals write (FIFO_STATUS = 0).
nrf_bus "37 00" >"$work/bus.txt"
grep -qx 'BK2421 detected' "$work/out.txt" || fail "no bank set-up"
# The set-up, byte by byte: the 20 init_vals pairs (FIFO status 0, pipe
# widths 7 from pipe 5 down, pipe addresses C6..C3, CD and OBSERVE_TX 0,
# status 07, channel 24 = 0x18, retries 3F, 5-byte addresses, pipes and
# auto-acknowledge 3F, CONFIG 0E); transmit mode (status 70, CONFIG 0E);
# 1 Mbit/s with the shipped power (RF_SETUP 07); the bind address
# AA BB CC DD EE C2 on pipe 0 (bytes 0-4), pipe 1 (1-5) and TX; activate
# 73; FEATURE 7, DYNPD 3F; bank 1 (50 53, status read) with rows 0-13
# (6-11 zero) and the register-4 pulse, no row 14; bank 0; flush TX;
# status 0E; CONFIG 0E.
cat >"$work/setup.txt" <<'EOF2'
37 00
36 07
35 07
34 07
33 07
32 07
31 07
2F C6
2E C5
2D C4
2C C3
29 00
28 00
27 07
25 18
24 3F
23 03
22 3F
21 3F
20 0E
27 70
20 0E
26 07
2A AA BB CC DD EE
2B BB CC DD EE C2
30 AA BB CC DD EE
50 73
3D 07
3C 3F
50 53
07 FF
20 40 4B 01 E2
21 C0 4B 00 00
22 D0 FC 8C 02
23 F9 00 39 21
24 C1 96 9A 1B
25 24 06 7F A6
26 00 00 00 00
27 00 00 00 00
28 00 00 00 00
29 00 00 00 00
2A 00 00 00 00
2B 00 00 00 00
2C 00 12 73 00
2D 46 B4 80 00
24 C7 96 9A 1B
24 C1 96 9A 1B
50 53
E1
27 0E
20 0E
EOF2
awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - "$work/setup.txt" ||
    fail "chip set-up: $(awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')"

# The first call, 50 s after the start: status read (acknowledged), the
# own address selected (the ID's four bytes, then EE C2), flush, and the
# data packet sent: status written back as read, CONFIG rewritten with
# what it read, FIFO status read, the payload.
awk '$1 == 50000' "$work/bus.txt" | cut -d' ' -f2- >"$work/first.txt"
own=$(sed -n 2p "$work/first.txt" | cut -d' ' -f2-)
set -- $own
[ $# = 5 ] && [ "$5" = EE ] || fail "own address: $own"
a2=$3 a3=$4
[ "$(sed -n 1p "$work/first.txt")" = "07 FF" ] || fail "first call does not read the status"
[ "$(sed -n 3p "$work/first.txt")" = "2B $2 $3 $4 EE C2" ] || fail "pipe 1 address: $(sed -n 3p "$work/first.txt")"
[ "$(sed -n 4p "$work/first.txt")" = "30 $own" ] || fail "TX address: $(sed -n 4p "$work/first.txt")"
[ "$(sed -n '5,10p' "$work/first.txt" | cut -d' ' -f1-2 | tr '\n' '|')" = "E1|07 FF|27 FF|00 FF|20 FF|17 FF|" ] ||
    fail "send sequence: $(sed -n '5,10p' "$work/first.txt" | tr '\n' '|')"
# Aileron -100 %: a = -10000 * 8 / 10000 = -8, limited to 7, sign 0x20:
# byte 1 = 0x27; throttle centred: 0 * 50 / 10000 + 50 = 50 = 0x32; bytes
# 2-4 the address bytes 2-4 (no bind packet was built: the receiver
# answered at once); no trim: 0; byte 6 = A5 ^ bytes 0-5.
crc=$(printf '%02X' $((0xA5 ^ 0x32 ^ 0x27 ^ 0x$a2 ^ 0x$a3 ^ 0xEE)))
want="A0 32 27 $a2 $a3 EE 00 $crc"
[ "$(sed -n 11p "$work/first.txt")" = "$want" ] || fail "first packet: $(sed -n 11p "$work/first.txt"), want $want"

# The period: 14 s after the hand-over, then 20 s; packet 98 refreshes the
# power (RF_SETUP), so packet 99 is a retune to channel 8 sent 20 s after
# it, and packet 100 follows 14 s later.
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 105 ] || fail "only $(wc -l <"$work/packets.txt") packets"
n=0 at=50000
while read -r ms bytes; do
    [ "$ms" = "$at" ] || fail "packet $n at $ms, want $at"
    [ "$bytes" = "$want" ] || fail "packet $n: $bytes"
    if [ $n = 0 ] || [ $n = 99 ]; then at=$((at + 14000)); else at=$((at + 20000)); fi
    n=$((n + 1))
done <"$work/packets.txt"
t98=$((50000 + 14000 + 97 * 20000))
awk -v t=$t98 '$1 == t && $2 == "26"' "$work/bus.txt" | grep -q . || fail "no power refresh with packet 98"
[ "$(awk -v t=$((t98 + 20000)) '$1 == t' "$work/bus.txt" | head -1 | cut -d' ' -f2-)" = "25 08" ] ||
    fail "packet 99 does not retune to channel 8"
grep -q '^spi NRF24L01 [0-9]* 25 ' <(awk '$1 != 0' "$work/bus.txt" | awk -v t=$((t98 + 20000)) '$1 != t && $2 == "25" {print "spi NRF24L01 " $0}') &&
    fail "channel written outside the retune"
finish "HM830 on the runner"
