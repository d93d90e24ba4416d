#!/usr/bin/env bash
# CFlie on the headless runner with the radio bus captured and the
# nRF24L01 forced on. The echo reads the status as 0xFF: bits 4 and 5 both
# set, neither "sent" nor "gave up", so after the first packet the
# protocol polls the status every 500 for ever. (One protocol microsecond
# is one millisecond of the virtual clock.)
#
# Usage: cflie_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS FIXED_ID: aileron mixed to channel 1 (AETRG: roll).
model() {
    printf 'name=Crazy\n[radio]\nprotocol=CFlie\nnum_channels=%s\nfixed_id=%s\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n' "$1" "$2"
}

# setup CHANNEL RF_SETUP: the chip set-up, byte by byte: CONFIG 0E,
# acknowledge and pipe 0 only, 5-byte addresses, retries 13 (500 us, 3),
# the channel, the rate and the shipped power (power level 3 = bits 1-2;
# 250 kbit/s adds 0x20, 2 Mbit/s 0x08), status 70, FIFO status 0,
# activate 73, DYNPD 01, FEATURE 06, TX address E7 E7 E7 E7 E7; then bank
# 1 with the full set of rows and bank 0 again.
setup() {
    printf '20 0E\n21 01\n22 01\n23 03\n24 13\n25 %s\n26 %s\n26 %s\n27 70\n37 00\n50 73\n3C 01\n3D 06\n30 E7 E7 E7 E7 E7\n' "$1" "$2" "$2"
    printf '50 53\n07 FF\n20 40 4B 01 E2\n21 C0 4B 00 00\n22 D0 FC 8C 02\n23 F9 00 39 21\n24 C1 96 9A 1B\n25 24 06 7F A6\n'
    printf '26 00 00 00 00\n27 00 00 00 00\n28 00 00 00 00\n29 00 00 00 00\n2A 00 00 00 00\n2B 00 00 00 00\n'
    printf '2C 00 12 73 00\n2D 46 B4 80 00\n2E 41 10 04 82 20 08 08 F2 7D EF FF\n24 C7 96 9A 1B\n24 C1 96 9A 1B\n50 53\n'
}
at() { awk -v t="$1" '$1 == t' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|'; }

# After the first packet: only status reads, 10000 after it and then every
# 500; the status line said once however long the wait (it would come
# every 51 polls).
polls_only() {
    awk -v t="$1" '$1 > t && ($2 != "07" || ($1 - t - 10000) % 500 != 0) { print "unexpected: " $0 }' "$work/bus.txt" |
        grep -q . && fail "$2: the wait does more than poll every 500"
    [ "$(awk -v t="$1" '$1 > t' "$work/bus.txt" | head -1 | cut -d' ' -f1)" = $(($1 + 10000)) ] ||
        fail "$2: first poll not 10000 after the packet"
    [ "$(awk -v t="$1" '$1 > t' "$work/bus.txt" | wc -l)" -ge 150 ] || fail "$2: too few polls"
    [ "$(grep -c '^S: ff$' "$work/out.txt")" = 1 ] || fail "$2: status line not said exactly once"
}

# Fixed ID 0: search, from channel 0 at 250 kbit/s; binding meanwhile.
nrf_run 140000 "$(model 4 0)" 'input AIL -10000'
nrf_bus "20 0E" >"$work/bus.txt"
grep -qx 'cflie init' "$work/out.txt" || fail "search: no start line"
grep -qx 'CFlie_Cmds 0' "$work/out.txt" || fail "search: the start command not announced"
grep -q '^Binding' "$work/out.txt" || fail "search: no binding dialog"
awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - <(setup 00 27) ||
    fail "search: chip set-up: $(at 0)"
# 50000 later the first search packet: status flags cleared, TX flushed,
# the channel stepped to 1, the rate written again, the one byte FF.
[ "$(at 50000)" = "27 30|E1|25 01|26 27|A0 FF|" ] || fail "search: first packet: $(at 50000)"
polls_only 50000 search

# Fixed ID 180: 1 Mbit/s on channel 80 (50 hex), no search, no binding:
# a command packet at once. Aileron -100 % on channel 1: f_roll =
# 10000 * 65536 / 200 = 3276800 (50.0), f_pitch 0; x_roll = 3276800 *
# 181 / 256 = 2316800 = 35.3515625 = float 420D6800, bytes 00 68 0D 42;
# x_pitch = -2316800, C20D6800; yaw 0.0; thrust centred: -30001 mod
# 65536 = 35535 = 8ACF, bytes CF 8A. Three channels: packets the same.
for n in 3 4; do
    nrf_run 140000 "$(model $n 180)" 'input AIL -10000'
    nrf_bus "20 0E" >"$work/bus.txt"
    awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - <(setup 50 07) ||
        fail "180, $n channels: chip set-up: $(at 0)"
    grep -q '^Binding' "$work/out.txt" && fail "180: binding with a fixed ID"
    [ "$(at 50000)" = "27 30|E1|A0 30 00 68 0D 42 00 68 0D C2 00 00 00 00 CF 8A|" ] ||
        fail "180, $n channels: first packet: $(at 50000)"
    # 2316800 * 100 / 65536 = 3535.
    grep -qx 'Raw channels: -10000, 0, 0, 0, 0, 0, 0, 0' "$work/out.txt" || fail "180: no raw channel line"
    grep -qx 'Roll 3535, pitch -3535, yaw 0, thrust 35535' "$work/out.txt" || fail "180: no value line"
    polls_only 50000 "180, $n channels"
done

# Fixed ID 80: 250 kbit/s on channel 80; sticks centred: three 0.0 floats.
nrf_run 70000 "$(model 4 80)"
nrf_bus "20 0E" >"$work/bus.txt"
awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - <(setup 50 27) || fail "80: chip set-up: $(at 0)"
[ "$(at 50000)" = "27 30|E1|A0 30 00 00 00 00 00 00 00 00 00 00 00 00 CF 8A|" ] || fail "80: first packet: $(at 50000)"
finish "CFlie on the runner"
