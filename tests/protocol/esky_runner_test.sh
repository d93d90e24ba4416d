#!/usr/bin/env bash
# ESky on the headless runner with the radio bus captured and the
# nRF24L01 forced on: a bound start (fixed ID), a binding start from the
# model page's Bind button, and a four-channel model. The echo reads the
# status as 0xFF, neither "sent" nor "gave up", so after the first packet
# the protocol asks the status every 100 for ever and says so once. (One
# protocol microsecond is one millisecond of the virtual clock.)
#
# Usage: esky_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS FIXED_ID: aileron on channels 1 and 6 (AETRG order).
model() {
    printf 'name=ESky\n[radio]\nprotocol=ESky\nnum_channels=%s\nfixed_id=%s\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[channel6]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch6\n' "$1" "$2"
}
# at MS: the transfers of that moment as "HEX|HEX|...".
at() { awk -v t="$1" '$1 == t' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|'; }

# ---- a bound start: fixed ID 1234 ------------------------------------------------
nrf_run 56000 "$(model 6 1234)" 'input AIL -10000'
# Times from the first set-up write (CONFIG = 0x0C).
nrf_bus "20 0C" >"$work/bus.txt"
grep -qx 'BK2421 detected' "$work/out.txt" || fail "no bank set-up"
# The ID: 0xB2C54A2F XOR (1234 + (1234 << 16)) = 0xB6174EFD, bits 16-23,
# 8-15, 0-7, then BB: 17 4E FD BB. The set-up: CONFIG 0C, no
# auto-acknowledge, pipe 0; the data address (4-byte addresses, the ID on
# pipe 0 and TX); no retries; channel 50 = 0x32; 1 Mbit/s with the
# shipped power (RF_SETUP 07, twice); status cleared; widths 13 on the
# six pipes; FIFO status 0; bank 1 with rows 0-5, 12, 13, 14 (no zeroed
# 6-11) and the register-4 pulse; bank 0.
cat >"$work/setup.txt" <<'EOF2'
20 0C
21 00
22 01
23 02
2A 17 4E FD BB
30 17 4E FD BB
24 00
25 32
26 07
26 07
27 70
31 0D
32 0D
33 0D
34 0D
35 0D
36 0D
37 00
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
    fail "chip set-up: $(at 0)"
# 50 s later the second set-up (flush, powered up as transmitter) draws
# the channels: the generator's first draw since power-on, 0xB2C54A2F
# clocked once with 0 = 0x9DBF054A, mod 74 = 18: channel code 28,
# channel 1 = (5 * 18 + 37) mod 74 + 10 = 63, channel 2 = 90 mod 74 + 10 = 26.
[ "$(at 50000)" = "E1|20 0E|" ] || fail "second set-up: $(at 50000)"
grep -qx 'channel code 28, channel1 63, channel2 26' "$work/out.txt" || fail "channel line"
# 150 later the first packet on channel 1 (63 = 0x3F), no status look
# before it: aileron -100 %: -10000 * 500 / 10000 + 1500 = 1000 = 03 E8,
# elevator, throttle, rudder, channel 5 centred (1500 = 05 DC), channel 6
# the aileron again; the end byte of slot 0 is 6.
[ "$(at 50150)" = "25 3F|E1|A0 03 E8 05 DC 05 DC 05 DC 05 DC 03 E8 06|" ] || fail "first packet: $(at 50150)"
[ "$(grep -c ' A0 ' "$work/bus.txt")" = 1 ] || fail "more than one packet on a bus that never reports one sent"
# The packet period is 3333: the first look at 53483, then every 100.
awk '$1 > 50150' "$work/bus.txt" >"$work/after.txt"
[ "$(cut -d' ' -f2- "$work/after.txt" | sort -u)" = "07 FF" ] || fail "after the packet: $(sort -u "$work/after.txt" | head -3)"
[ "$(head -3 "$work/after.txt" | cut -d' ' -f1 | tr '\n' ' ')" = "53483 53583 53683 " ] || fail "poll times"
[ "$(grep -c '^Packet not sent yet$' "$work/out.txt")" = 1 ] || fail "the wait is not said exactly once"
grep -q '^tune ' "$work/out.txt" && fail "a tune without binding"
grep -q '^Binding' "$work/out.txt" && fail "a bound start shows the bind dialog"

# ---- binding: the Bind button of the model setup page -----------------------------
# From the main page: the menu, the model menu, model setup; the Bind
# button is the eighth object (file, name, icon, type, power, PPM in,
# protocol, bind).
to_bind=('tap Exit' 'wait 200' 'tap Enter' 'tap Enter' 'tap Enter' 'wait 200'
    'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Enter')
nrf_run 56000 "$(model 6 1234)" 'input AIL -10000' 'wait 100' "${to_bind[@]}"
nrf_bus "20 0C" >"$work/all.txt"
# Times from the restart's set-up.
t1=$(awk '$2 == "20" && $3 == "0C" { t = $1 } END { print t }' "$work/all.txt")
[ "$t1" -gt 0 ] || fail "no restart from the Bind button"
awk -v t="$t1" '$1 >= t { $1 = $1 - t; print }' "$work/all.txt" >"$work/bus.txt"
# The bind address: 3-byte addresses (AW 1), 00 00 00 on pipe 0 and TX.
[ "$(at 0 | cut -d'|' -f1-8)" = "20 0C|21 00|22 01|23 01|2A 00 00 00|30 00 00 00|24 00|25 32" ] ||
    fail "bind set-up: $(at 0 | cut -d'|' -f1-8)"
grep -q '^Binding ESky\.\.\.$' "$work/out.txt" || fail "no bind dialog"
# The second set-up with the bind tune; the channels are the first draw
# again (the first start was cut short before its own).
[ "$(at 50000)" = "E1|20 0E|" ] || fail "bind: second set-up: $(at 50000)"
start=$(nrf_start_ms "20 0C")
grep -qx "tune $((start + t1 + 50000)) telem_alarm1" "$work/out.txt" || fail "no bind tune at the second set-up"
[ "$(grep -c '^channel code 28, channel1 63, channel2 26$' "$work/out.txt")" = 1 ] || fail "bind: channel line"
# The bind packet on channel 50: ID bytes 1, 2, 0 (4E FD 17), the channel
# code 28 = 1C, 18 29, seven zeros.
[ "$(at 50150)" = "25 32|E1|A0 4E FD 17 1C 18 29 00 00 00 00 00 00 00|" ] || fail "bind packet: $(at 50150)"
[ "$(awk '$1 > 50150' "$work/bus.txt" | cut -d' ' -f2- | sort -u)" = "07 FF" ] || fail "after the bind packet"
[ "$(grep -c '^Packet not sent yet$' "$work/out.txt")" = 1 ] || fail "bind: the wait is not said exactly once"

# ---- four channels, fixed ID 1 --------------------------------------------------
# ID 0xB2C54A2F XOR 0x00010001 = 0xB2C44A2E: C4 4A 2E BB. The packet
# always carries six values: channel 6 still goes out from a
# four-channel model (aileron +100 %: 2000 = 07 D0).
nrf_run 51000 "$(model 4 1)" 'input AIL 10000'
nrf_bus "20 0C" >"$work/bus.txt"
[ "$(at 0 | cut -d'|' -f4-6)" = "23 02|2A C4 4A 2E BB|30 C4 4A 2E BB" ] || fail "fixed ID 1: address $(at 0 | cut -d'|' -f4-6)"
[ "$(at 50150)" = "25 3F|E1|A0 07 D0 05 DC 05 DC 05 DC 05 DC 07 D0 06|" ] || fail "four channels: $(at 50150)"
finish "ESky on the runner"
