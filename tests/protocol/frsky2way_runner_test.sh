#!/usr/bin/env bash
# FrSky two-way on the headless runner with the radio bus captured, as a
# receiver would get it. The protocol starts 100 ms after power-on, bound
# (it never binds by itself); one protocol microsecond is one millisecond
# of the virtual clock. Aileron is held at +100 % and mixed into channels
# 1 and 5. Every expected byte is worked out by hand:
# - the transmitter ID from the board's serial number and fixed ID 0 is
#   0xDB31F825 (fixed ID 123456: 0x1B01F9C5), sent low byte first;
# - channel value = Channels * 600 / 10000 + 2250: +100 % is 2850 = B22,
#   0 is 2250 = 8CA; low bytes in 6..9 and 12..15, high nibbles in pairs
#   (first channel low) in 10, 11, 16, 17;
# - the hop channel of counter c is (c mod 47) * 30 mod 235, plus 1 for
#   3, 23 and 47.
#
# Usage: frsky2way_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/cc2500_runner_lib.sh"

# run RADIO_EXTRA OPTS: model 1 is a Frsky model with the extra lines in
# its [radio] section and OPTS as its [protocol_opts]; 120 s with the bus
# captured.
run() {
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=Frsky\n$1[protocol_opts]\n$2[channel1]\ntemplate=simple\n[channel5]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[mixer]\nsrc=AIL\ndest=Ch5\n"
    run_commands 'input AIL 10000' 'spi on' 'wait 120000' 'quit' >"$work/out.txt"
}

run 'num_channels=8\n' 'Freq-Fine=-3\nFreq-Course=5\n'
# The set-up at 100 ms: FSCTRL0 (0C) the fine trim -3 = FD, FREQ0 (0F)
# coarse 5 + 27 = 2C, AGCCTRL2 (1B) 03 and the address (09) the ID's low
# byte 25 for a bound start; the module has no amplifier, so the power is
# 150 mW: PATABLE FF.
expect_text "set-up" "100 17 0C
100 18 18
100 06 19
100 07 04
100 08 05
100 3E FF
100 0B 08
100 0C FD
100 0D 5C
100 0E 76
100 0F 2C
100 10 AA
100 11 39
100 12 11
100 13 23
100 14 7A
100 15 42
100 19 16
100 1A 6C
100 1B 03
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
100 36
100 09 25
100 07 04
100 36
100 0A 00
100 23 89
100 3A" "$(cc2500_bus 100 100)"
# One cycle: data with counter 1 on channel 30 (1E) 10 ms after the start,
# counter 2 on 60 (3C) 9 ms later, the switch to receive on 91 (5B) 7.5 ms
# later, the receive strobe 1.3 ms later, and 9.2 ms later the end of the
# window (a byte count of 0: nothing read), transmit mode, power, and data
# with counter 4 on 120 (78). Channel 1 and 5: B22, the others 8CA.
expect_text "first cycle" "10100 36
10100 0A 1E
10100 23 89
10100 3A
10100 3B
10100 7F 11 25 F8 01 00 01 22 CA CA CA 8B 88 22 CA CA CA 8B 88
10100 35
19100 36
19100 0A 3C
19100 23 89
19100 3A
19100 3B
19100 7F 11 25 F8 02 00 01 22 CA CA CA 8B 88 22 CA CA CA 8B 88
19100 35
26600 02 2F
26600 00 6F
26600 36
26600 0A 5B
26600 23 89
27900 34
37100 FB 00
37100 02 6F
37100 00 2F
37100 3E FF
37100 36
37100 0A 78
37100 23 89
37100 3A
37100 3B
37100 7F 11 25 F8 04 00 01 22 CA CA CA 8B 88 22 CA CA CA 8B 88
37100 35" "$(cc2500_bus 101 37100)"
# The packets of 120 s: three in each 36 ms cycle, counters 1, 2, 4, 5, 6,
# 8, ... and the hop channels of those counters.
expect_text "packet times, counters and channels" "10100 ch 1E 01
19100 ch 3C 02
37100 ch 78 04
46100 ch 96 05
55100 ch B4 06
73100 ch 05 08
82100 ch 23 09
91100 ch 41 0A
109100 ch 7D 0C
118100 ch 9B 0D" "$(cc2500_packets | awk '{ print $1, $2, $3, $7 }')"

# Four channels and a fixed ID: channel 5 is no longer sent (8CA), and the
# ID is C5 F9, also the address.
run 'num_channels=4\nfixed_id=123456\n' ''
grep -qx 'spi CC2500 100 09 C5' "$work/out.txt" || fail "fixed ID: address C5 not set"
grep -q '^spi CC2500 100 0C 00$' "$work/out.txt" && grep -q '^spi CC2500 100 0F 27$' "$work/out.txt" ||
    fail "no trim options: FSCTRL0 00 and FREQ0 27"
expect_text "four channels, fixed ID" "10100 ch 1E 11 C5 F9 01 00 01 22 CA CA CA 8B 88 CA CA CA CA 88 88" "$(cc2500_packets | head -1)"

finish "Frsky on the runner"
