#!/usr/bin/env bash
# SLT on the headless runner with the radio bus captured and the nRF24L01
# forced on. The echoing bus reports every transmit done, so SLT runs its
# whole timetable: the ID as a bind packet, then frames of three packets
# on one hop channel, one frame every 22 ms (22 s of virtual time: one
# protocol microsecond is one millisecond here).
#
# Usage: slt_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# Aileron mixed to channel 1, held at full travel.
nrf_run 180000 "name=Slt\n[radio]\nprotocol=SLT\nnum_channels=6\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n" \
    'input AIL 10000'
nrf_bus "20 0C" >"$work/bus.txt"
# No fixed ID: the generator fed only zeros gives AD 92 44 D5; the hop
# channels come from the ID bytes, the repeats 21, 37 and 45 moved up by 7.
grep -qx 'Using id:AD9244D5 fh: 30 2E 2D 0D 15 27 0C 1C 14 21 24 25 2C 45 34 ' "$work/out.txt" ||
    fail "no 'Using id' line with the ID and hop channels"
# The set-up: registers, 250 kbit/s and 150 mW (RF_SETUP 0x27 both times),
# the 4-byte receive address, flush RX, the bank set-up, the own address.
awk '$1 == 0' "$work/bus.txt" | head -12 | cut -d' ' -f2- >"$work/setup.txt"
printf '%s\n' '20 0C' '21 00' '22 01' '23 02' '24 00' '27 70' '31 04' '26 27' '26 27' '2A C3 C3 AA 55' 'E2' '50 53' |
    cmp -s - "$work/setup.txt" || fail "chip set-up: $(tr '\n' '|' <"$work/setup.txt")"
grep -qx '0 30 AD 92 44 D5' "$work/bus.txt" || fail "the ID is not the transmit address"
grep -q '^tune .* telem_alarm1$' "$work/out.txt" || fail "no tune at the second set-up"
# 50150 later the ID at 100 uW to the bind address on channel 80.
awk '$1 == 50150' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|' >"$work/bind.txt"
[ "$(cat "$work/bind.txt")" = "26 21|30 7E B8 63 A9|25 50|E1|27 70|A0 AD 92 44 D5|07 FF|26 27|30 AD 92 44 D5|" ] ||
    fail "bind packet: $(cat "$work/bind.txt")"
# Frames from 69150, every 22000: three packets 1000 apart on one channel,
# the channel taken from the hop list in order. Aileron at +100 %: 1023
# (low byte FF, high bits 3); the others 512 (00, 2): high byte 0xAB.
awk '$2 == "25" { ch = $3 } $2 == "A0" && $1 > 50150 { print $1, ch, $3, $4, $5, $6, $7, $8, $9 }' "$work/bus.txt" \
    >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 15 ] || fail "only $(wc -l <"$work/packets.txt") data packets"
hops=(30 2E 2D 0D 15)
n=0
while read -r ms ch bytes; do
    frame=$((n / 3)) k=$((n % 3))
    [ "$ms" = $((69150 + 22000 * frame + 1000 * k)) ] || fail "packet $n at $ms"
    [ "$ch" = "${hops[$frame]}" ] || fail "frame $frame on channel $ch, not ${hops[$frame]}"
    [ "$bytes" = "FF 00 00 00 AB 80 80" ] || fail "packet $n: $bytes"
    n=$((n + 1))
    [ $n -lt 15 ] || break
done <"$work/packets.txt"
grep -q 'Packet not sent' "$work/out.txt" && fail "a wait timed out on the echoing bus"

finish "SLT on the runner"
