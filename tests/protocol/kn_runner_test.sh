#!/usr/bin/env bash
# KN on the headless runner with the radio bus captured and the nRF24L01
# forced on. The echo reads the status as 0xFF: bits 4 and 5 both set,
# not "sent", so after the first packet the protocol polls the status
# every 100 for ever. (One protocol microsecond is one millisecond of the
# virtual clock.)
#
# Usage: kn_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model NUM_CHANNELS OPTIONS: throttle mixed to channel 1 (TAERG).
model() {
    printf 'name=Heli\n[radio]\nprotocol=KN\nnum_channels=%s\n[protocol_opts]\n%b[channel1]\ntemplate=simple\n[mixer]\nsrc=THR\ndest=Ch1\n' "$1" "$2"
}
at() { awk -v t="$1" '$1 == t' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|'; }

# The hop list from the ID (most significant byte first): r = r * 1664525
# + 1013904223 (mod 2^32) from r = the ID; candidate (r >> 8) % 73 + 2,
# kept when its parity differs from the ID's and it is new.
hop_list() {
    local seed=$((16#$1$2$3$4)) r chosen=() c
    r=$seed
    while [ ${#chosen[@]} -lt 4 ]; do
        r=$(((r * 1664525 + 1013904223) & 0xFFFFFFFF))
        c=$(((r >> 8) % 73 + 2))
        [ $((c & 1)) = $((seed & 1)) ] && continue
        [[ " ${chosen[*]} " == *" $c "* ]] && continue
        chosen+=("$c")
    done
    printf '%02X %02X %02X %02X\n' "${chosen[@]}"
}

# The set-up, byte by byte: CONFIG 0C, no auto-acknowledge, pipe 0,
# 5-byte addresses, no retries, the shipped power (RF_SETUP 0F: 1 Mbit/s
# and level 3), status 70, pipe 0 width 32, activate 73, DYNPD 01,
# FEATURE 07; bank 1 with rows 0-5, 12, 13, 14 (not 6-11) and the
# register-4 pulse; bank 0.
cat >"$work/setup.txt" <<'EOF2'
20 0C
21 00
22 01
23 03
24 00
26 0F
27 70
31 20
50 73
3C 01
3D 07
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

# Bound start (Re-bind No, 250 kbit/s), eight channels, throttle -100 %.
nrf_run 60000 "$(model 8 'Re-bind=No\n1Mbps=No\n')" 'input THR -10000'
nrf_bus "20 0C" >"$work/bus.txt"
awk '$1 == 0' "$work/bus.txt" | cut -d' ' -f2- | cmp -s - "$work/setup.txt" || fail "chip set-up: $(at 0)"
id=$(sed -n 's/^TX id //p' "$work/out.txt")
hop=$(sed -n 's/^FQ ch //p' "$work/out.txt")
set -- $id
[ $# = 4 ] || fail "no TX id line"
[ "$hop" = "$(hop_list $id)" ] || fail "hop list $hop, want $(hop_list $id)"
set -- $hop
h0=$1
# 50000: flush TX and RX, power up (CONFIG 0E), the data address (the ID,
# then 4B 'K') at 250 kbit/s (RF_SETUP 0F -> 27); no bind tune.
[ "$(at 50000)" = "E1|E2|20 0E|30 $id 4B|26 27|" ] || fail "second set-up: $(at 50000)"
grep -q 'telem_alarm1' "$work/out.txt" && fail "a bound start played the bind tune"
# 150 later the first data packet on the first hop channel: throttle
# -10000 * 511 / 10000 + 512 = 1 (00 01), the others centred 512 (02 00),
# 64 64 64 64, no flags, count 1 on index 0: 1 << 5 = 20, then 00 00.
[ "$(at 50150)" = "25 $h0|E1|A0 00 01 02 00 02 00 02 00 64 64 64 64 00 20 00 00|" ] ||
    fail "first packet: $(at 50150)"
# Then only status polls, 2000 after the packet and every 100; the wait
# said once.
awk '$1 > 50150 && ($2 != "07" || ($1 - 52150) % 100 != 0) { print "unexpected: " $0 }' "$work/bus.txt" |
    grep -q . && fail "the wait does more than poll every 100"
[ "$(awk '$1 > 50150' "$work/bus.txt" | head -1 | cut -d' ' -f1)" = 52150 ] || fail "first poll not 2000 after the packet"
[ "$(awk '$1 > 50150' "$work/bus.txt" | wc -l)" -ge 50 ] || fail "too few polls"
[ "$(grep -c '^Packet not sent yet$' "$work/out.txt")" = 1 ] || fail "the wait is not said exactly once"

# Binding start (Re-bind Yes) with 1 Mbit/s data, six channels: the bind
# tune with the second set-up, the bind address "KNDZK" (4B 4E 44 5A 4B)
# at 1 Mbit/s (RF_SETUP 07); then on channel 83 (53) the bind packet
# "KNDZ", the ID, the hop channels, 00 00 00 and 01 for "1Mbps" Yes.
nrf_run 60000 "$(model 6 'Re-bind=Yes\n1Mbps=Yes\n')" 'input THR -10000'
nrf_bus "20 0C" >"$work/bus.txt"
t0=$(nrf_start_ms "20 0C")
grep -qx "tune $((t0 + 50000)) telem_alarm1" "$work/out.txt" || fail "bind: no bind tune at the second set-up"
grep -q '^Binding' "$work/out.txt" || fail "bind: no binding dialog"
[ "$(at 50000)" = "E1|E2|20 0E|30 4B 4E 44 5A 4B|26 07|" ] || fail "bind: second set-up: $(at 50000)"
[ "$(at 50150)" = "25 53|E1|A0 4B 4E 44 5A $id $hop 00 00 00 01|" ] || fail "bind: first packet: $(at 50150)"
# A bind packet that is never reported sent: polled every 100, silently.
awk '$1 > 50150 && ($2 != "07" || ($1 - 52150) % 100 != 0) { print "unexpected: " $0 }' "$work/bus.txt" |
    grep -q . && fail "bind: the wait does more than poll every 100"
grep -q '^Packet not sent yet$' "$work/out.txt" && fail "bind: the bind wait is said"
finish "KN on the runner"
