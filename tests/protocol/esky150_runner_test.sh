#!/usr/bin/env bash
# ESky150 on the headless runner with the radio bus captured and the
# nRF24L01 forced on. The echo reads the status as 0xFF: bits 4 and 5
# both set, neither "sent" nor "gave up", so after the first packet the
# protocol asks the status every 100 for ever and says so once. (One
# protocol microsecond is one millisecond of the virtual clock.)
#
# Usage: esky150_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS FIXED_ID: aileron on channel 2, rudder on channel 4
# (TAERG order).
model() {
    printf 'name=E150\n[radio]\nprotocol=ESky150\nnum_channels=%s\nfixed_id=%s\n[channel2]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch2\n[channel4]\ntemplate=simple\n[mixer]\nsrc=RUD\ndest=Ch4\n' "$1" "$2"
}

nrf_run 57000 "$(model 4 0)" 'input AIL -10000' 'input RUD 10000'
# Times from the first set-up write (CONFIG = 0x0C).
nrf_bus "20 0C" >"$work/bus.txt"
# The ID: 0xB2C54A2F fed the built-in serial AA BB .. 66 (no txid in the
# hardware file) and four zeros gives 0xBE0930EE; mod 37 that is 3, so
# the channels are 3 + 2 and 3 + 42.
grep -qx $'Manufacturer id: AABBCCDDEEFF112233445566\r' "$work/out.txt" || fail "no serial number line"
grep -qx 'TX id BE 09 30 EE' "$work/out.txt" || fail "TX id line"
grep -qx 'Using channels 05 and 45' "$work/out.txt" || fail "channels line"
grep -qx 'BK2421 detected' "$work/out.txt" || fail "no bank set-up"
# The set-up, byte by byte: CONFIG 0C, no auto-acknowledge, pipe 0 only,
# 4-byte addresses, no retries; the shipped power (150 mW, level 3:
# RF_SETUP 0F) and 2 Mbit/s (bit 3 set: still 0F); receive address
# 73 73 74 63, transmit address 71 0A 31 F4; status cleared; pipe 0 width
# 15; activate 73, DYNPD 1, FEATURE 7; bank 1 (50 53, status read) with
# rows 0-5, 12, 13, 14 (no zeroed 6-11) and the register-4 pulse; bank 0.
cat >"$work/setup.txt" <<'EOF2'
20 0C
21 00
22 01
23 02
24 00
26 0F
26 0F
2A 73 73 74 63
30 71 0A 31 F4
27 70
31 0F
50 73
3C 01
3D 07
50 53
07 FF
20 40 4B 01 E2
21 C0 4B 00 00
22 D0 FC 8C 02
23 F9 00 39 21
24 C1 96 9A 1B
25 24 06 7F A6
2C 00 12 73 00
2D 46 B4 80 00
2E 41 10 04 82 20 08 08 F2 7D EF FF
24 C7 96 9A 1B
24 C1 96 9A 1B
50 53
EOF2
awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - "$work/setup.txt" ||
    fail "chip set-up: $(awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')"
# 50 s later the second set-up: flush TX and RX, powered up as transmitter.
[ "$(awk '$1 == 50000' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')" = "E1|E2|20 0E|" ] ||
    fail "second set-up: $(awk '$1 == 50000' "$work/bus.txt" | tr '\n' '|')"
# 150 later the first packet on channel 5, with no status look before it:
# the channels 05 2D; throttle centred 1500 = 05 DC; aileron -100 %:
# -10000 * 500 / 10000 + 1500 = 1000 = 03 E8; elevator 05 DC; rudder
# +100 %: 2000 = 07 D0; 00; D8 18 F8; the sum 0x05 + 0x2D + 0xE1 + 0xEB +
# 0xE1 + 0xD7 + 0xD8 + 0x18 + 0xF8 = 0x59E.
[ "$(awk '$1 == 50150' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')" = \
    "25 05|E1|A0 05 2D 05 DC 03 E8 05 DC 07 D0 00 D8 18 F8 9E|" ] ||
    fail "first packet: $(awk '$1 == 50150' "$work/bus.txt" | tr '\n' '|')"
[ "$(grep -c ' A0 ' "$work/bus.txt")" = 1 ] || fail "more than one packet on a bus that never reports one sent"
# The packet period is 4800: the first look at 54950, then every 100,
# status reads only; the wait said once.
awk '$1 > 50150' "$work/bus.txt" >"$work/after.txt"
[ "$(cut -d' ' -f2- "$work/after.txt" | sort -u)" = "07 FF" ] || fail "after the packet: $(sort -u "$work/after.txt" | head -3)"
[ "$(head -3 "$work/after.txt" | cut -d' ' -f1 | tr '\n' ' ')" = "54950 55050 55150 " ] || fail "poll times"
[ "$(wc -l <"$work/after.txt")" -ge 15 ] || fail "only $(wc -l <"$work/after.txt") polls"
[ "$(grep -c '^Packet not sent yet$' "$work/out.txt")" = 1 ] || fail "the wait is not said exactly once"
grep -q '^tune ' "$work/out.txt" && fail "a tune: ESky150 never binds"

# Fixed ID 72: 0xB2C54A2F fed the serial, 72 0 0 0 and four zeros gives
# 0x54183A50, residue 0 mod 37: channels 2 and 42 (02 2A); the sum
# drops by 0x05 + 0x2D - 0x02 - 0x2A: 0x59E - 6 = 0x598. The packet
# always carries the four sticks: a three-channel model still sends the
# rudder of channel 4.
nrf_run 51000 "$(model 3 72)" 'input AIL -10000' 'input RUD 10000'
nrf_bus "20 0C" >"$work/bus.txt"
grep -qx 'TX id 54 18 3A 50' "$work/out.txt" || fail "fixed ID 72: TX id line"
grep -qx 'Using channels 02 and 42' "$work/out.txt" || fail "fixed ID 72: channels line"
[ "$(awk '$1 == 50150' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')" = \
    "25 02|E1|A0 02 2A 05 DC 03 E8 05 DC 07 D0 00 D8 18 F8 98|" ] ||
    fail "fixed ID 72, 3 channels: $(awk '$1 == 50150' "$work/bus.txt" | tr '\n' '|')"
finish "ESky150 on the runner"
