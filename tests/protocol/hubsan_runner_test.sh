#!/usr/bin/env bash
# Hubsan on the headless runner with the radio bus captured: the shipped
# quad model sets up the A7105 and starts the bind handshake on one of the
# allowed channels. The echoing bus answers every step with zeros, so the
# model's radio ID 0 is taken after step 3 and the confirmation never
# comes: bind step 9 repeats every 22500 ms and no data packet is sent.
#
# Usage: hubsan_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

fresh_filesystem
printf 'current_model=5\n' >"$fs/tx.ini"
run_commands 'spi on' 'wait 120000' 'quit' >"$work/out.txt"

[ "$(awk '$1 == "spi" && $2 == "A7105" { print $4, $5, $6, $7, $8; exit }' "$work/out.txt")" = "06 55 20 10 41" ] ||
    fail "the set-up does not begin with the ID 55201041"
# Packets as "MS CHANNEL B0 ... B15".
awk '$1 == "spi" && $2 == "A7105" && $4 == "E0" && $5 == "05" { ms = $3; line = ""; for (i = 6; i <= NF; i++) line = line " " $i; next }
     $1 == "spi" && $2 == "A7105" && $4 == "0F" && ms != "" { print ms " " $5 line; ms = "" }' "$work/out.txt" >"$work/packets.txt"

# The handshake from the start at 100: steps 1, 3, 1, 9, then 9 again
# every 15000 + 3000 + 4500 ms.
[ "$(awk '{ printf "%s:%s ", $1, $3 }' "$work/packets.txt")" = \
    "10100:01 18100:03 26100:01 34100:09 56600:09 79100:09 101600:09 " ] ||
    fail "bind steps: $(awk '{ printf "%s:%s ", $1, $3 }' "$work/packets.txt")"
# One channel, one of the allowed ones, also byte 1 of every packet; the
# bytes after the session ID are fixed; every packet sums to 0 mod 256.
[ "$(awk '{ print $2 }' "$work/packets.txt" | sort -u | wc -l)" -eq 1 ] || fail "more than one channel"
channel=$(awk 'NR == 1 { print $2 }' "$work/packets.txt")
case " 14 1E 28 32 3C 46 50 5A 64 6E 78 82 " in *" $channel "*) ;; *) fail "channel $channel is not allowed" ;; esac
awk -v ch="$channel" '$4 != ch { bad = 1 } END { exit bad }' "$work/packets.txt" || fail "byte 1 is not the channel"
awk '{ s = ""; for (i = 9; i <= 17; i++) s = s $i } s != "08E4EA9E50DB042679" { bad = 1 } END { exit bad }' \
    "$work/packets.txt" || fail "bytes 6..14 of a bind packet"
awk 'function hex(h) { return (index("0123456789ABCDEF", substr(h, 1, 1)) - 1) * 16 + index("0123456789ABCDEF", substr(h, 2, 1)) - 1 }
     { s = 0; for (i = 3; i <= 18; i++) s += hex($i); if (s % 256 != 0) bad = 1 } END { exit bad }' \
    "$work/packets.txt" || fail "a packet that does not sum to 0"
# The answer to step 3 names radio ID 0; the video transmitter is never set.
grep -qx 'spi A7105 25600 06 00 00 00 00' "$work/out.txt" || fail "radio ID 0 not taken after step 3"
awk '$3 == "20" || $3 == "40" { bad = 1 } END { exit bad }' "$work/packets.txt" || fail "a data packet without a bind"

finish "Hubsan on the runner"
