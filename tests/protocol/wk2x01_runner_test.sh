#!/usr/bin/env bash
# WK2801, WK2601 and WK2401 on the headless runner with the radio bus
# captured: each chooses its channels, binds with three packets unless it
# is a WK2801 with a fixed ID, sends a packet every 2800 ms and hops after
# every fourth; every packet ends with its XOR and sum bytes. (One
# protocol microsecond is one millisecond of the virtual clock.)
#
# Usage: wk2x01_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run NAME RADIO_LINES [OPTION_LINES]: model 1 of that protocol, 60 s.
run() {
    fresh_filesystem
    use_model1 "name=W\n[radio]\nprotocol=$1\n$2${3:+[protocol_opts]\n$3}[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n"
    run_commands 'spi on' 'wait 60000' 'quit' >"$work/out.txt"
    # The packets: writes of the 16-byte transmit buffer, as "MS B0 ... B15".
    awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "A0" && NF == 20 {
            line = $3; for (i = 5; i <= NF; i++) line = line " " $i; print line }' "$work/out.txt" >"$work/packets.txt"
}

# check NAME BIND_KIND DATA_INIT BEACON_INIT BIND_INIT BINDS
check() {
    grep -qx 'Radio Channels: 04 08 0c' "$work/out.txt" || fail "$1: no 'Radio Channels: 04 08 0c' line"
    [ "$(wc -l <"$work/packets.txt")" -ge 20 ] || fail "$1: only $(wc -l <"$work/packets.txt") packets in 60 s"
    awk 'NR == 1 && $1 != 2900 { print "first packet at " $1 } NR > 1 && $1 - prev != 2800 { print "gap " $1 - prev } { prev = $1 }' \
        "$work/packets.txt" | grep -q . && fail "$1: packet timing"
    # Bind packets carry the template's first byte and the three channels.
    local binds
    binds=$(awk -v k="$2" '$2 == k && $4 == "04" && $5 == "08" && $7 == "0C" { n++ } END { print n + 0 }' "$work/packets.txt")
    [ "$binds" = "$6" ] || fail "$1: $binds bind packets, not $6"
    # Check bytes: XOR and sum of bytes 0..13 from the packet kind's start.
    awk -v bind="$2" -v di="$3" -v bi="$4" -v ki="$5" '
        function hex(h) { return (index("0123456789ABCDEF", substr(h, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(h, 2, 1)) - 1 }
        function xor(a, b,   r, i) { r = 0; for (i = 1; i < 256; i *= 2) if ((int(a / i) % 2) != (int(b / i) % 2)) r += i; return r }
        {
            init = hex(di)
            if ($2 == bind && $4 == "04" && $5 == "08") init = hex(ki)
            else if (bi != "" && $8 == "04" && $9 == "08" && $10 == "0C") init = hex(bi)
            x = init; s = init
            for (i = 2; i <= 15; i++) { x = xor(x, hex($i)); s = (s + hex($i)) % 256 }
            if (x != hex($16) || s != hex($17)) { print "packet at " $1 " has check bytes " $16 " " $17; bad = 1 }
        }
        END { exit bad }' "$work/packets.txt" || fail "$1: check bytes"
    # Hops to 8, 12, 4 ... 1600 after every fourth packet.
    [ "$(awk '$1 == "spi" && $2 == "CYRF6936" && $3 > 2000 && $4 == "80" { printf "%s:%s ", $3, $5 }' "$work/out.txt" | cut -d' ' -f1-3)" = \
        "12900:08 24100:0C 35300:04" ] || fail "$1: hops"
}

run WK2801 'num_channels=8\nfixed_id=74565\n'
check WK2801 C5 25 1C 25 0
# Seven data packets, then a beacon with the channels and 1B (fixed ID, not binding).
[ "$(awk 'NR % 8 == 0 { printf "%s%s%s%s ", $8, $9, $10, $11 }' "$work/packets.txt")" = "04080C1B 04080C1B " ] ||
    fail "WK2801: beacons"
# 74565 = 0x12345 gives the ID 0x48C45: bytes 10, 11 and the high nibble of 12.
awk '$12 != "45" || $13 != "8C" || substr($14, 1, 1) != "4" { bad = 1 } END { exit bad }' "$work/packets.txt" ||
    fail "WK2801: ID bytes"

run WK2801 'num_channels=8\n'
check WK2801 C5 25 1C 25 3
# Without a fixed ID the beacon's byte 9 is 99.
[ "$(awk 'NR > 3 && $11 == "99" && $8 == "04" { n++ } END { print n + 0 }' "$work/packets.txt")" -eq 2 ] ||
    fail "WK2801 without fixed ID: no beacon with 99"

run WK2601 'num_channels=6\n' 'Chan mode=Heli\nCOL Limit=50\n'
check WK2601 B9 3A "" 3A 3
# Data packets end with FF; the frames 0, 1, 2 in the low bits of byte 9
# (packet number mod 3), 04 always set. Heli, limit 50: frame 1 has
# v2 = 1536 limited to 1023, so bits 6..7 of byte 9 set: C5 (pitch 0: v1 0).
awk 'NR > 3 && $15 != "FF" { bad = 1 } END { exit bad }' "$work/packets.txt" || fail "WK2601: byte 13"
[ "$(awk 'NR >= 4 && NR <= 6 { printf "%s ", $11 }' "$work/packets.txt")" = "24 C5 A6 " ] ||
    fail "WK2601: byte 9 of frames 0, 1, 2: $(awk 'NR >= 4 && NR <= 6 { printf "%s ", $11 }' "$work/packets.txt")"

run WK2401 'num_channels=4\n'
check WK2401 A5 00 "" 00 3
# Byte 10 of a data packet: (ID AND 0E) OR E0, with the ID 0x04080D; F0 in byte 13.
awk 'NR > 3 && ($12 != "EC" || $15 != "F0") { bad = 1 } END { exit bad }' "$work/packets.txt" || fail "WK2401: bytes 10 and 13"

finish "WK2x01 on the runner"
