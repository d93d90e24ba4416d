#!/usr/bin/env bash
# USB HID on the headless runner with the board's HID calls traced
# (`hid on`). The protocol starts 100 ms after power-on, its first report
# follows 1000 µs later and then one every 50000 µs; one protocol
# microsecond is one millisecond of the virtual clock. Aileron is held at
# +100 % and mixed into the channels at different rates, so, worked out by
# hand (axis = channel / 100 truncated, held to ±127):
#   Ch1 127 % + 10 % = 137 -> 127 = 7F     Ch2 -137 -> -127 = 81
#   Ch3 -100 = 9C   Ch4 1 = 01   Ch5 50 = 32   Ch6 10 = 0A   Ch7 20 = 14
#   Ch8 30 = 1E
#   buttons: Ch9 +1 % (bit 0), Ch10 -1 % (none), Ch11 0 (none), Ch12 +2 %
#   (bit 3): 09. A button counts only while its number (0 to 3) is below
#   the channel count, and an axis only while its own is.
# Usage: usbhid_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

mix() { # CHANNEL SCALAR [OFFSET]
    printf '[mixer]\\nsrc=AIL\\ndest=Ch%s\\nscalar=%s\\noffset=%s\\n' "$1" "$2" "${3:-0}"
}
mixers="$(mix 1 127 10)$(mix 2 -127 -10)$(mix 3 -100)$(mix 4 1)$(mix 5 50)$(mix 6 10)$(mix 7 20)$(mix 8 30)$(mix 9 1)$(mix 10 -1)$(mix 12 2)"
channels=""
for c in 1 2 3 4 5 6 7 8 9 10 11 12; do channels="$channels[channel$c]\\ntemplate=simple\\n"; done

run() { # NUM_CHANNELS
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=USBHID\nnum_channels=$1\n$channels$mixers"
    run_commands 'input AIL 10000' 'hid on' 'wait 51101' 'hid off' 'wait 50000' 'quit' >"$work/out.txt"
}
hid() { grep '^hid ' "$work/out.txt"; }

run 12
expect_text "12 channels" "hid 100 disable
hid 100 enable
hid 1100 7F 81 9C 01 32 0A 14 1E 09
hid 51100 7F 81 9C 01 32 0A 14 1E 09" "$(hid)"

# Axes from the seventh and buttons from the fourth channel count.
run 6
expect_text "6 channels" "hid 1100 7F 81 9C 01 32 0A 00 00 09" "$(hid | sed -n 3p)"

run 2
expect_text "2 channels" "hid 1100 7F 81 00 00 00 00 00 00 01" "$(hid | sed -n 3p)"

# `hid off` stops the trace: nothing after 51100 although a report is due
# at 101100.
if [ "$(hid | tail -1 | cut -d' ' -f2)" != 51100 ]; then fail "hid off: traced after it"; fi

finish usbhid_runner_test
