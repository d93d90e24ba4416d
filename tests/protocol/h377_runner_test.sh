#!/usr/bin/env bash
# H377 on the headless runner with the radio bus captured and the
# nRF24L01 forced on: the set a fixed ID chooses, binding on every start
# for IDs 100-108, the HiSky cycle (100 ms steps on the runner) with the
# H377 bind packet, and the channel packet of 6- and 4-channel models.
#
# Usage: h377_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS FIXED_ID: aileron mixed to channels 1 and 5.
model() {
    printf 'name=H377\n[radio]\nprotocol=H377\nnum_channels=%s\nfixed_id=%s\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[channel5]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch5\n' "$1" "$2"
}
packets() {
    awk '$2 == "25" { ch = $3 } $2 == "A0" { line = $1 " " ch; for (i = 3; i <= NF; i++) line = line " " $i; print line }' \
        "$work/bus.txt"
}

# Fixed ID 105: set 105 mod 9 = 6 (address 52 52 52 52 55, hop channels
# from 1), and an ID from 100 to 108 binds on every start.
nrf_run 12000 "$(model 6 105)" 'input AIL -10000'
nrf_bus "22 01" >"$work/bus.txt"
grep -qx '=>H377 : initialize, bind=0x00, Model.fixed_id=0x69 ' "$work/out.txt" || fail "no initialize line"
grep -qx '=>H377 : select_ch_id = 6 ' "$work/out.txt" || fail "fixed ID 105 did not choose set 6"
grep -q '^=2=>H377 : Effective id(rf_adr_buf): 0x52(82), 0x52(82), 0x52(82), 0x52(82), 0x55(85)' "$work/out.txt" ||
    fail "no Effective id line for set 6"
grep -q '^=>H377 : FH Seq(hopping_frequency): 1(0x01), 4(0x04), 7(0x07), ' "$work/out.txt" || fail "no FH Seq line"
grep -qx '=>H377 : BK2421 detected' "$work/out.txt" || fail "bank messages without the H377 prefix"
grep -qx '=>H377 : counter = 5' "$work/out.txt" || fail "fixed ID 105 does not bind"
grep -qx '=>H377 : cmd 0 PROTOCMD_INIT' "$work/out.txt" || fail "no line for the start command"
awk '$1 == 0' "$work/bus.txt" | head -6 | cut -d' ' -f2- | tr '\n' '|' >"$work/setup.txt"
[ "$(cat "$work/setup.txt")" = "22 01|21 00|30 52 52 52 52 55|2A 52 52 52 52 55|31 0A|25 50|" ] ||
    fail "chip set-up: $(cat "$work/setup.txt")"
packets >"$work/packets.txt"
# Five bind packets on channel 80 from 1200, 900 apart: the address, the
# first hop channel, set 6's bytes F3 28 19 19.
awk '$2 == 50' "$work/packets.txt" >"$work/bind.txt"
printf '%s 50 52 52 52 52 55 01 F3 28 19 19\n' 1200 2100 3000 3900 4800 | cmp -s - "$work/bind.txt" ||
    fail "bind packets: $(tr '\n' '|' <"$work/bind.txt")"
# Channel packets from 1800 every 900, hop channels 1, 4, 7 ...; aileron
# -100 % on channels 1 and 5: 50 (0x32, high bits 0), the rest 500 (F4, 1).
awk '$2 != 50' "$work/packets.txt" >"$work/data.txt"
[ "$(wc -l <"$work/data.txt")" -ge 11 ] || fail "only $(wc -l <"$work/data.txt") channel packets"
n=0
while read -r ms ch bytes; do
    [ "$ms" = $((1800 + 900 * n)) ] || fail "channel packet $n at $ms"
    [ "$((16#$ch))" = $((1 + 3 * n)) ] || fail "channel packet $n on channel $ch"
    [ "$bytes" = "32 F4 F4 F4 32 F4 F4 F4 54 54" ] || fail "channel packet $n: $bytes"
    n=$((n + 1))
done <"$work/data.txt"

# Fixed ID 7: set 7, no binding; four channels leave channel 5 centred.
nrf_run 6000 "$(model 4 7)" 'input AIL -10000'
nrf_bus "22 01" >"$work/bus.txt"
grep -qx '=>H377 : select_ch_id = 7 ' "$work/out.txt" || fail "fixed ID 7 did not choose set 7"
grep -qx '=>H377 : counter = 0' "$work/out.txt" || fail "fixed ID 7 binds"
packets >"$work/packets.txt"
awk '$2 == 50' "$work/packets.txt" | grep -q . && fail "fixed ID 7: bind packets sent"
awk '{ $1 = ""; $2 = ""; print }' "$work/packets.txt" | sort -u | sed 's/^ *//' >"$work/kinds.txt"
[ "$(cat "$work/kinds.txt")" = "32 F4 F4 F4 F4 F4 F4 F4 54 55" ] || fail "4 channels: $(tr '\n' '|' <"$work/kinds.txt")"
[ "$(head -1 "$work/packets.txt" | cut -d' ' -f1,2)" = "1800 1D" ] || fail "set 7 does not start on channel 29"

finish "H377 on the runner"
