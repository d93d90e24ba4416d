#!/usr/bin/env bash
# PPM output on the headless runner with the board's pulse output traced
# (`ppm on`). The protocol starts 100 ms after power-on, its first train
# follows 1000 µs later and then one every 3000 µs; one protocol
# microsecond is one millisecond of the virtual clock. Aileron at -100 %
# drives channel 1, rudder at -33.33 % channel 2 and, reversed, channel
# 3; the others stay at 0. Worked out by
# hand: width = centre + channel × delta / 10000, truncated toward zero,
# so -33.33 % with delta 400 is 1100 - 133 = 967, not 966.
#
# Usage: ppm_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

run() { # MODEL_EXTRA [WAIT]
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=PPM\n$1[channel1]\ntemplate=simple\n[channel2]\ntemplate=simple\n[channel3]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[mixer]\nsrc=RUD\ndest=Ch2\n[mixer]\nsrc=RUD\ndest=Ch3\nscalar=-100\n"
    run_commands 'input AIL -10000' 'input RUD -3333' 'ppm on' "wait ${2:-7101}" 'ppm off' 'wait 6000' 'quit' >"$work/out.txt"
}
ppm() { grep '^ppm ' "$work/out.txt"; }

# The defaults (1100/400/400/22500) with six channels: the start, then a
# train every 3000 µs, each also printed by the board.
run 'num_channels=6\n'
expect_text "defaults" "ppm 100 stop
ppm 100 init
ppm 1100 400 700 967 1233 1100 1100 1100
ppm 4100 400 700 967 1233 1100 1100 1100
ppm 7100 400 700 967 1233 1100 1100 1100" "$(ppm)"
expect_text "board line" "PPM: low=400 0700 0967 1233 1100 1100 1100 " "$(grep -m1 '^PPM:' "$work/out.txt")"
# `ppm off` at 7101 ends the trace, not the output: the board goes on
# printing the trains of 10100 and 13100.
expect_text "ppm off" 5 "$(grep -c '^PPM:' "$work/out.txt")"

# Unset options answer 10 channels, so a 12-channel model is cut to 10.
run 'num_channels=12\n' 1100
expect_text "unset options: 10 channels" "ppm 1100 400 700 967 1233 1100 1100 1100 1100 1100 1100 1100" "$(ppm | tail -1)"

# Explicit options; the frame size only sets the count:
# (10000 - 300) / (1500 + 500 + 300) = 4.
run 'num_channels=12\n[protocol_opts]\nCenter PW=1500\nDelta PW=500\nNotch PW=300\nFrame Size=10000\n' 1100
expect_text "explicit options" "ppm 1100 300 1000 1334 1666 1500" "$(ppm | tail -1)"

# Out of range: the file's 5000 and 9999 are held at 1800 and 500; a 0
# beside a set centre is used as the range's low end (delta 100, frame
# 10000), so the count is (10000 - 500) / (1800 + 100 + 500) = 3.
run 'num_channels=12\n[protocol_opts]\nCenter PW=5000\nDelta PW=0\nNotch PW=9999\nFrame Size=0\n' 1100
expect_text "clamped options" "ppm 1100 500 1700 1767 1833" "$(ppm | tail -1)"

# The largest frame with the smallest widths: 29900 / 1200 = 24, cut to 12.
run 'num_channels=12\n[protocol_opts]\nCenter PW=1000\nDelta PW=100\nNotch PW=100\nFrame Size=30000\n' 1100
expect_text "at most 12 channels" "ppm 1100 100 900 967 1033 1000 1000 1000 1000 1000 1000 1000 1000 1000" "$(ppm | tail -1)"

# With the socket taken by a trainer input nothing is started or sent.
run 'num_channels=6\n[ppm-in]\nmode=channel\n' 4200
expect_text "trainer input: no output" "ppm 100 stop" "$(ppm)"
if grep -q '^PPM:' "$work/out.txt"; then fail "trainer input: the board printed a train"; fi

finish ppm_runner_test
