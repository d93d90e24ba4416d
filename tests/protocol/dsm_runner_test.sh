#!/usr/bin/env bash
# DSMX and DSM2 on the headless runner with the radio bus captured, from
# power-on: the shipped glider (model 3, DSMX, 6 channels) and heli (model
# 7, DSM2, 7 channels), and a 10-channel DSMX model with telemetry on.
# None of them binds by itself. (On the desktop one protocol microsecond is
# one millisecond: the 22 ms frame is 22000 ms of the virtual clock.)
#
# Usage: dsm_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run_model N: start-up with model N for 300 s of virtual time.
run_model() {
    printf 'current_model=%s\n' "$1" >"$fs/tx.ini"
    run_commands 'spi on' 'wait 300000' 'quit' >"$work/out.txt"
}
# The packets as "MS B0 ... B15": writes of the transmit buffer (0x20 | 0x80).
packets() { awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "A0" { l = $3; for (i = 5; i <= NF; i++) l = l " " $i; print l }' "$work/out.txt"; }
# Channel changes after the start's own tuning, as "MS CHANNEL" (decimal).
channels() {
    awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "80" && $3 > 100 { print $3, $5 }' "$work/out.txt" |
        while read -r ms ch; do echo "$ms $((16#$ch))"; done
}
# Every packet is sent twice, 4010 apart; DELTA ms separate the frames (or halves).
check_times() {
    local wrong
    wrong=$(awk -v d="$1" 'NR % 2 == 1 && NR > 1 && $1 - first != d { print "frame at " $1 " after " first }
                           NR % 2 == 1 { first = $1 }
                           NR % 2 == 0 && $1 - first != 4010 { print "second copy at " $1 " after " first }' | head -3)
    [ -z "$wrong" ] || fail "$2: $wrong"
}

# --- Model 3: DSMX, 6 channels ---------------------------------------------
fresh_filesystem
run_model 3
# The chip set-up, all at the start: 24 register writes, the preamble
# 0x333304 low byte first, channel 0x61, then transmit mode.
setup=$(awk '$1 == "spi" && $3 == 100 { $1 = $2 = $3 = ""; print substr($0, 4) }' "$work/out.txt" | tr '\n' '|')
expected='82 00|85 00|A8 02|B2 3C|B5 14|86 48|9B 55|9C 05|8F 24|83 3F|92 0A|8F 04|B9 01|8F 24|A9 00|92 0A|90 4A|A9 0F|83 3F|90 4A|9F 04|9E 14|94 02|81 10|A4 04 33 33|80 61|8F 2C|8E 80|'
[ "$setup" = "$expected" ] || fail "model 3: chip set-up is '$setup'"
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 24 ] || fail "model 3: only $(wc -l <"$work/packets.txt") packets"
# 10000 after the start the data mode, 10000 later the first packet.
[ "$(head -1 "$work/packets.txt" | cut -d' ' -f1)" = 20100 ] || fail "model 3: first packet at $(head -1 "$work/packets.txt")"
check_times 22000 "model 3" <"$work/packets.txt"
grep -q '^[0-9]* 2B 9D' "$work/packets.txt" && fail "model 3: a bind packet at power-on"
# Bytes 0-1: ID bytes D6, AD. Words (channel << 11 | value, value 1024 +
# 682 per 100 %) in the order Ch2 Ch6 Ch3 Ch4 Ch1 Ch5: sticks centred, Ch1 the
# throttle at -100 % (342 = 0x156), Ch5 reversed (aileron + 30 % of the
# throttle) = +30 %: 1024 + 204 = 0x4CC | 4 << 11; the seventh word empty.
first=$(head -1 "$work/packets.txt" | cut -d' ' -f2-)
[ "$first" = "D6 AD 0C 00 2C 00 14 00 1C 00 01 56 24 CC FF FF" ] || fail "model 3: first packet '$first'"
# The hop sequence from the ID 0x2B9D2952, once round and on again.
hops=$(channels | awk '{ print $2 }' | head -26 | tr '\n' ' ')
[ "$hops" = "51 3 31 65 35 23 19 63 73 29 71 25 13 55 39 27 37 5 53 67 57 17 33 51 3 31 " ] || fail "model 3: hops $hops"
# Each change has its CRC seed: 0x2B9D, then its complement, in turn.
seeds=$(awk '$1 == "spi" && $4 == "95" && $3 > 100 { printf "%s ", $5 }' "$work/out.txt" | cut -d' ' -f1-4)
[ "$seeds" = "9D 62 9D 62" ] || fail "model 3: CRC seeds (low bytes) $seeds"

# --- Model 7: DSM2, 7 channels --------------------------------------------
run_model 7
packets >"$work/packets.txt"
check_times 22000 "model 7" <"$work/packets.txt"
[ "$(head -1 "$work/packets.txt" | cut -d' ' -f2-3)" = "29 52" ] || fail "model 7: DSM2 packets start NOT D6, NOT AD"
# Two different channels of the ten candidates 4, 9, ..., 49, in turn.
channels | awk '{ print $2 }' >"$work/channels.txt"
a=$(sed -n 1p "$work/channels.txt"); b=$(sed -n 2p "$work/channels.txt")
[ "$a" != "$b" ] && [ $((a % 5)) = 4 ] && [ $((b % 5)) = 4 ] && [ "$a" -le 49 ] && [ "$b" -le 49 ] ||
    fail "model 7: channels $a and $b"
awk -v a="$a" -v b="$b" '$1 != (NR % 2 ? a : b) { bad = 1 } END { exit bad }' "$work/channels.txt" ||
    fail "model 7: the channels do not alternate"
grep -q '^[0-9]* 2B 9D' "$work/packets.txt" && fail "model 7: a bind packet at power-on"

# --- A 10-channel DSMX model with telemetry --------------------------------
use_model1 "name=Ten\n[radio]\nprotocol=DSMX\nnum_channels=10\n\n[protocol_opts]\nTelemetry=On\n"
run_commands 'spi on' 'wait 100000' 'quit' >"$work/out.txt"
packets >"$work/packets.txt"
# Lower and upper packet in turn, 11 ms each.
check_times 11000 "10 channels" <"$work/packets.txt"
kinds=$(cut -d' ' -f4 "$work/packets.txt" | head -8 | tr '\n' ' ')
# Word 0: Ch4 (0x1C00) in the lower packet, Ch8 with bit 15 (0xBC00) in the upper.
[ "$kinds" = "1C 1C BC BC 1C 1C BC BC " ] || fail "10 channels: first words $kinds"
# After the second copy of each packet: receive mode, then listening.
listen=$(awk '$1 == "spi" && $3 == 25660 { printf "%s %s|", $4, $5 }' "$work/out.txt")
case "$listen" in
*"8F 28|8E 20|87 80|85 87|") ;;
*) fail "10 channels: no receive window after the frame: $listen" ;;
esac
grep -qx 'Telemetry=On' "$fs/models/model1.ini" || fail "the option is not kept"

finish "DSM on the runner"
