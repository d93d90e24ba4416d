#!/usr/bin/env bash
# Skyartec on the headless runner with the radio bus captured, as a
# receiver would get it. The protocol starts 100 ms after power-on and
# binds on every start; one protocol microsecond is one millisecond of
# the virtual clock. Aileron is held at +100 % and mixed into channels 1
# and 5. Worked out by hand:
# - the ID: the part number and version read 0 on the echoing bus, so it
#   is B2C54A2F; fixed ID 1 XORs in 00010001: B2C44A2E;
# - channel value = Channels * 640 / 10000 + 640, high byte first:
#   +100 % is 1280 = 05 00, 0 is 640 = 02 80;
# - data bytes 17..19: the XOR of 3..16 (the two 05 00 cancel, five
#   02 80 leave 82), the XOR of 3..14 (00), sum of the high bytes 3, 5, .. 13 (5+2+2+2+5+2 = 12);
# - bind byte 11: XOR of bytes 3..10.
#
# Usage: skyartec_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/cc2500_runner_lib.sh"

run() { # RADIO_EXTRA
    fresh_filesystem
    use_model1 "name=Model1\n[radio]\nprotocol=Skyartec\n$1[channel1]\ntemplate=simple\n[channel5]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[mixer]\nsrc=AIL\ndest=Ch5\n"
    run_commands 'input AIL 10000' 'spi on' 'wait 90000' 'quit' >"$work/out.txt"
}
# data_slot MS ID_BYTES...: a data packet at MS: sync word (04, 05),
# address (09) and channel (0A) from the ID's bytes 0..3, then the packet.
data_slot() {
    printf '%s 04 %s\n%s 05 %s\n%s 09 %s\n%s 0A %s\n%s 3B\n%s 7F 13 %s 01 05 00 02 80 02 80 02 80 05 00 02 80 02 80 82 00 12\n%s 35\n' \
        "$1" "$2" "$1" "$3" "$1" "$4" "$1" "$5" "$1" "$1" "$4" "$1"
}
# bind_slot MS PACKET: sync word, address and channel 7D, then the packet.
bind_slot() {
    printf '%s 04 7D\n%s 05 7D\n%s 09 7D\n%s 0A 7D\n%s 3B\n%s 7F %s\n%s 35\n' "$1" "$1" "$1" "$1" "$1" "$1" "$2" "$1"
}
# cycle START ID_BYTES... BIND_PACKET: one 36 ms cycle from START: the bind
# packet, five data packets, an idle strobe after each, the power (150 mW:
# FF) with the last.
cycle() {
    local t=$1 i
    bind_slot "$t" "$6"
    echo "$((t + 3000)) 36"
    for i in 1 2 3 4 5; do
        data_slot "$((t + 6000 * i))" "$2" "$3" "$4" "$5"
        echo "$((t + 6000 * i + 3000)) 36"
    done
    echo "$((t + 33000)) 3E FF"
}

run 'num_channels=7\n'
expect_text "set-up" "100 16 07
100 17 30
100 1E 87
100 1F 6B
100 20 F8
100 2A 7F
100 2B 3F
100 0B 09
100 0C 00
100 0D 5D
100 0E 93
100 0F B1
100 10 2D
100 11 20
100 12 73
100 13 22
100 14 F8
100 0A CD
100 15 50
100 21 B6
100 22 10
100 18 18
100 19 1D
100 1A 1C
100 1B C7
100 1C 00
100 1D B2
100 23 EA
100 24 0A
100 25 00
100 26 11
100 29 59
100 2C 88
100 2D 31
100 2E 0B
100 07 05
100 08 05
100 09 43
100 06 FF
100 04 13
100 05 18
100 02 6F
100 00 2F
100 3E FF
100 3B
100 3A
100 32
100 36
100 F0 00
100 F1 00" "$(cc2500_bus 100 100)"
# Bind: 0B 7D 01 01, the ID most significant first, 00 00, byte 2 of the
# ID (C5), then 01 ^ B2 ^ C5 ^ 4A ^ 2F ^ C5 = D6. Two cycles, each
# beginning with a bind packet.
bind='0B 7D 01 01 B2 C5 4A 2F 00 00 C5 D6'
expect_text "two cycles" "$(cycle 10100 2F 4A C5 B2 "$bind"; cycle 46100 2F 4A C5 B2 "$bind")" "$(cc2500_bus 101 79100)"

# Four channels: all seven are still sent, the same bytes.
run 'num_channels=4\n'
expect_text "four channels" "$(cycle 10100 2F 4A C5 B2 "$bind")" "$(cc2500_bus 101 43100)"

# Fixed ID 1: the chip is not asked, ID B2C44A2E: RF channel B2, address C4.
run 'num_channels=7\nfixed_id=1\n'
grep -q '^spi CC2500 100 F0' "$work/out.txt" && fail "fixed ID: the part number was read"
expect_text "fixed ID" "$(cycle 10100 2E 4A C4 B2 '0B 7D 01 01 B2 C4 4A 2E 00 00 C4 D7')" "$(cc2500_bus 101 43100)"

finish "Skyartec on the runner"
