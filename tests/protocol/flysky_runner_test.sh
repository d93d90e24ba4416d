#!/usr/bin/env bash
# Flysky on the headless runner with the radio bus captured: a six-channel
# model without a fixed ID sets up the A7105, binds with three packets on
# channel 1, then sends data packets hopping through the row of its ID;
# with a fixed ID it starts bound; each shipped Flysky model starts and
# transmits. (One protocol microsecond is one millisecond of the virtual
# clock: a packet every 1460 ms.)
#
# Usage: flysky_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run MODEL_TEXT: 30 s of virtual time with the bus captured.
run() {
    fresh_filesystem
    use_model1 "$1"
    run_commands 'spi on' 'wait 30000' 'quit' >"$work/out.txt"
}
# The packets: FIFO loads (write-pointer reset E0, register 05) as
# "MS CHANNEL B0 ... B20", the channel from the PLL write that follows.
packets() {
    awk '$1 == "spi" && $2 == "A7105" && $4 == "E0" && $5 == "05" {
            ms = $3; line = ""; for (i = 6; i <= NF; i++) line = line " " $i; next }
         $1 == "spi" && $2 == "A7105" && $4 == "0F" && ms != "" { print ms " " $5 line; ms = "" }' "$work/out.txt"
}

run "name=Flysky6\n[radio]\nprotocol=Flysky\nnum_channels=6\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n[channel3]\ntemplate=simple\n[mixer]\nsrc=THR\ndest=Ch3\n"
[ "$(awk '$1 == "spi" && $2 == "A7105" { print $4, $5, $6, $7, $8; exit }' "$work/out.txt")" = "06 54 75 C5 2A" ] ||
    fail "the set-up does not begin with the ID 5475C52A"
# The set-up ends in transmit mode at 150 mW and standby, before any packet.
awk '$1 == "spi" && $2 == "A7105" && $3 < 2000 { s = s " " $4 $5 } END { print s }' "$work/out.txt" |
    grep -q ' 2508 0B33 0C31 281F A0$' || fail "the calibration does not end as expected"
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 18 ] || fail "only $(wc -l <"$work/packets.txt") packets in 30 s"
# One packet every 1460 ms, the first 2400 after the start at 100.
awk 'NR == 1 && $1 != 2500 { print "first packet at " $1 } NR > 1 && $1 - prev != 1460 { print "gap " $1 - prev " before " $1 } { prev = $1 }' \
    "$work/packets.txt" | grep -q . && fail "packet timing"
# Three bind packets (0xAA) on channel 1, then only data (0x55).
[ "$(head -3 "$work/packets.txt" | awk '{ print $2, $3 }' | sort -u)" = "01 AA" ] || fail "no three bind packets on channel 1"
tail -n +4 "$work/packets.txt" | awk '$3 != "55" { bad = 1 } END { exit bad }' || fail "a packet after binding is not a data packet"
# Six channels: bytes 5..16 carry them, 17..20 stay zero; the throttle
# (channel 3 of AETRG) sits at its low end: 1000 = E8 03.
# Fields: 1 time, 2 channel, then byte k of the packet in field k + 3.
tail -n +4 "$work/packets.txt" | awk '$20 $21 $22 $23 != "00000000" || $12 $13 != "E803" { bad = 1 } END { exit bad }' ||
    fail "channels 7 and 8 not zero, or the throttle not at 1000"
# The hop order: row (ID AND 15) of the table, less ((ID >> 4) AND 15).
awk 'function hex(h,   v, i) { v = 0; for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789ABCDEF", substr(h, i, 1)) - 1; return v }
     BEGIN {
        n = split("10 90 20 100 30 110 40 120 50 130 60 140 70 150 80 160", t, " "); for (i = 1; i <= n; i++) r[0 * 16 + i] = t[i]
        n = split("160 80 150 70 140 60 130 50 120 40 110 30 100 20 90 10", t, " "); for (i = 1; i <= n; i++) r[1 * 16 + i] = t[i]
        n = split("10 90 80 160 20 100 70 150 30 110 60 140 40 120 50 130", t, " "); for (i = 1; i <= n; i++) r[2 * 16 + i] = t[i]
        n = split("130 50 120 40 140 60 110 30 150 70 100 20 160 80 90 10", t, " "); for (i = 1; i <= n; i++) r[3 * 16 + i] = t[i]
        n = split("40 120 10 90 80 160 20 100 30 110 60 140 50 130 70 150", t, " "); for (i = 1; i <= n; i++) r[4 * 16 + i] = t[i]
        n = split("150 70 130 50 140 60 110 30 100 20 160 80 90 10 120 40", t, " "); for (i = 1; i <= n; i++) r[5 * 16 + i] = t[i]
        n = split("80 160 40 120 10 90 30 110 60 140 50 130 70 150 20 100", t, " "); for (i = 1; i <= n; i++) r[6 * 16 + i] = t[i]
        n = split("100 20 150 70 130 50 140 60 110 30 90 10 120 40 160 80", t, " "); for (i = 1; i <= n; i++) r[7 * 16 + i] = t[i]
        n = split("80 160 70 150 60 140 40 120 10 90 50 130 30 110 20 100", t, " "); for (i = 1; i <= n; i++) r[8 * 16 + i] = t[i]
        n = split("100 20 110 30 130 50 90 10 120 40 140 60 150 70 160 80", t, " "); for (i = 1; i <= n; i++) r[9 * 16 + i] = t[i]
        n = split("70 150 60 140 80 160 40 120 10 90 30 110 50 130 20 100", t, " "); for (i = 1; i <= n; i++) r[10 * 16 + i] = t[i]
        n = split("100 20 130 50 110 30 90 10 120 40 160 80 140 60 150 70", t, " "); for (i = 1; i <= n; i++) r[11 * 16 + i] = t[i]
        n = split("70 150 10 90 60 140 20 100 80 160 40 120 30 110 50 130", t, " "); for (i = 1; i <= n; i++) r[12 * 16 + i] = t[i]
        n = split("130 50 110 30 120 40 160 80 100 20 140 60 90 10 150 70", t, " "); for (i = 1; i <= n; i++) r[13 * 16 + i] = t[i]
        n = split("70 150 10 90 80 160 60 140 40 120 30 110 50 130 20 100", t, " "); for (i = 1; i <= n; i++) r[14 * 16 + i] = t[i]
        n = split("100 20 130 50 110 30 120 40 140 60 160 80 90 10 150 70", t, " "); for (i = 1; i <= n; i++) r[15 * 16 + i] = t[i]
     }
     NR > 3 {
        id_low = hex($4); row = id_low % 16; offset = int(id_low / 16) % 16
        want = (r[row * 16 + (NR - 4) % 16 + 1] - offset + 256) % 256
        if (hex($2) != want) { printf "packet %d on %s, not %d\n", NR, $2, want; bad = 1 }
     }
     END { exit bad }' "$work/packets.txt" || fail "hop order"

run "name=Flysky8\n[radio]\nprotocol=Flysky\nnum_channels=8\nfixed_id=74565\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n"
packets >"$work/packets.txt"
[ "$(wc -l <"$work/packets.txt")" -ge 18 ] || fail "fixed ID: only $(wc -l <"$work/packets.txt") packets"
grep -q '^[0-9]* [0-9A-F]* AA ' "$work/packets.txt" && fail "a fixed ID model bound by itself"
# 74565 = 0x12345, low byte first; row 5 less 4 starts at 150 - 4 = 0x92.
[ "$(head -1 "$work/packets.txt" | cut -d' ' -f1-7)" = "2500 92 55 45 23 01 00" ] ||
    fail "fixed ID: first packet '$(head -1 "$work/packets.txt")'"
# Eight channels: channels 7 and 8 are sent (at the centre, 1497 = D9 05).
head -1 "$work/packets.txt" | awk '$20 $21 $22 $23 != "D905D905" { exit 1 }' || fail "fixed ID: channels 7 and 8 not sent"

# The shipped Flysky models start and transmit: three bind packets, then data.
for n in 4 6 8 9 10; do
    fresh_filesystem
    printf 'current_model=%d\n' "$n" >"$fs/tx.ini"
    run_commands 'spi on' 'wait 10000' 'quit' >"$work/out.txt"
    [ "$(packets | awk '{ printf "%s:%s ", $1, $3 }')" = "2500:AA 3960:AA 5420:AA 6880:55 8340:55 9800:55 " ] ||
        fail "shipped model $n: $(packets | awk '{ printf "%s:%s ", $1, $3 }')"
done

finish "Flysky on the runner"
