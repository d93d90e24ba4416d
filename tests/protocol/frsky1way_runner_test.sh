#!/usr/bin/env bash
# FrSky one-way (Frsky-V8) on the headless runner with the radio bus
# captured, as a receiver would get it. The protocol starts 100 ms after
# power-on, bound (it never binds by itself); one protocol microsecond is
# one millisecond of the virtual clock. Aileron is held at +100 % and
# mixed into channels 1 and 3. Worked out by hand:
# - the ID from the board's serial number and fixed ID 0 is F825 (sent
#   25 F8), its check seed 1A (the reflected CRC-8 from 6B over F8 25);
# - channel value = Channels * 1536 / 10000 + 2248, low byte first:
#   +100 % is 3784 = 0EC8, 0 is 08C8;
# - hop: seed = seed * AA mod 7673 from 1, channel ((seed AND FF) mod 50)
#   * 5 + 6; byte 5 is 0F, F0, 0F, F0, 00 over the five packets;
# - the last byte is the CRC-8 (07, most significant bit first) from 1A
#   over the 14 bytes before it, worked out from that rule.
#
# Usage: frsky1way_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/cc2500_runner_lib.sh"

run() { # RADIO_EXTRA
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=Frsky-V8\n$1[channel1]\ntemplate=simple\n[channel3]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[mixer]\nsrc=AIL\ndest=Ch3\n"
    run_commands 'input AIL 10000' 'spi on' 'wait 60000' 'quit' >"$work/out.txt"
}

run 'num_channels=4\n'
grep -qx 'f825 - 1a' "$work/out.txt" || fail "no 'f825 - 1a' line at the start"
# FSCTRL0 (0C) 00 and FREQ0 (0F) 0 - 99 = 9D without trim; power 150 mW (FF).
expect_text "set-up" "100 17 0C
100 18 18
100 06 FF
100 07 04
100 08 05
100 3E FE
100 0B 08
100 0C 00
100 0D 5C
100 0E 58
100 0F 9D
100 10 AA
100 11 10
100 12 93
100 13 23
100 14 7A
100 15 41
100 19 16
100 1A 6C
100 1B 43
100 1C 40
100 1D 91
100 21 56
100 22 10
100 23 A9
100 24 0A
100 25 00
100 26 11
100 29 59
100 2C 88
100 2D 31
100 2E 0B
100 03 07
100 09 00
100 02 6F
100 00 2F
100 3E FF
100 36" "$(cc2500_bus 100 100)"
# The first packet 10 ms after the start: seed AA, hop 170 mod 50 = 20,
# channel 106 (6A).
expect_text "first packet" "10100 36
10100 0A 6A
10100 3B
10100 7F 0E 25 F8 AA 00 0F C8 0E C8 08 C8 0E C8 08 71
10100 35" "$(cc2500_bus 101 10100)"
# One every 9006 ms; the fifth (seed 11234 = 2BE2, hop 226 mod 50 = 26,
# channel 136 = 88) writes the power before it sends.
expect_text "packets" "10100 ch 6A 0E 25 F8 AA 00 0F C8 0E C8 08 C8 0E C8 08 71
19106 ch 92 0E 25 F8 E4 70 F0 C8 0E C8 08 C8 0E C8 08 E6
28112 ch 42 0E 25 F8 A2 02 0F C8 0E C8 08 C8 0E C8 08 59
37118 ch 33 0E 25 F8 3B 5C F0 C8 0E C8 08 C8 0E C8 08 01
46124 ch 88 0E 25 F8 E2 2B 00 C8 0E C8 08 C8 0E C8 08 27
55130 ch 2E 0E 25 F8 3A 74 0F C8 0E C8 08 C8 0E C8 08 7B" "$(cc2500_packets)"
expect_text "power in the fifth" "46124 36
46124 0A 88
46124 3E FF
46124 3B" "$(cc2500_bus 46124 46124 | head -4)"

# Two channels: channel 3 stays at 08C8 (and the check bytes change).
run 'num_channels=2\n'
expect_text "two channels" "10100 ch 6A 0E 25 F8 AA 00 0F C8 0E C8 08 C8 08 C8 08 0C
19106 ch 92 0E 25 F8 E4 70 F0 C8 0E C8 08 C8 08 C8 08 9B" "$(cc2500_packets | head -2)"

# A fixed ID makes another ID and seed: 1 gives 3827 and B4.
run 'num_channels=4\nfixed_id=1\n'
grep -qx '3827 - b4' "$work/out.txt" || fail "fixed ID 1: no '3827 - b4' line"
[ "$(cc2500_packets | head -1 | cut -d' ' -f4-6)" = "0E 27 38" ] || fail "fixed ID 1: packet does not carry 27 38: $(cc2500_packets | head -1)"

finish "Frsky-V8 on the runner"
