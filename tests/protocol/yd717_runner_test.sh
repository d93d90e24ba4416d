#!/usr/bin/env bash
# YD717 and SymaX on the headless runner with the radio bus captured and
# the nRF24L01 forced on. The echo reads the status as 0xFF: bits 4 and 5
# both set, which is neither "sent" nor "gave up", so after the first data
# packet the protocol polls the status every 500 for ever. (One protocol
# microsecond is one millisecond of the virtual clock.)
#
# Usage: yd717_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# model PROTOCOL NUM_CHANNELS FORMAT: aileron mixed to channel 1 (AETRG).
model() {
    printf 'name=Quad\n[radio]\nprotocol=%s\nnum_channels=%s\n[protocol_opts]\nFormat=%s\n[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n' "$1" "$2" "$3"
}

nrf_run 5000 "$(model YD717 6 YD717)" 'input AIL -10000'
# Times from the first set-up write (CONFIG = 0x0A).
nrf_bus "20 0A" >"$work/bus.txt"
grep -qx 'BK2421 detected' "$work/out.txt" || fail "no bank set-up"
# The set-up: CONFIG 0A, auto-acknowledge and pipes 3F, 5-byte
# addresses, retries 1A, channel 60 = 0x3C, 1 Mbit/s with the shipped
# power (RF_SETUP 07), status 70, pipe addresses C3-C6, widths 8, FIFO
# status 0, DYNPD 3F, activate 73, DYNPD 3F, FEATURE 07, the own address
# (ID bytes, C1) on pipe 0 and TX; then bank 1 with rows 0-5, 12, 13 and
# the YD717 values (3 = 99 00 39 21, 4 = D9 96 82 1B, pulse DF then D9).
head -23 "$work/bus.txt" | cut -d' ' -f2- | sed 's/^\(2A\|30\) .*/\1 ADDR/' >"$work/setup.txt"
cat >"$work/want.txt" <<'EOF2'
20 0A
21 3F
22 3F
23 03
24 1A
25 3C
26 07
26 07
27 70
2C C3
2D C4
2E C5
2F C6
31 08
32 08
33 08
34 08
35 08
36 08
37 00
3C 3F
50 73
3C 3F
EOF2
cmp -s "$work/want.txt" "$work/setup.txt" || fail "chip set-up: $(tr '\n' '|' <"$work/setup.txt")"
addr=$(awk '$2 == "30"' "$work/bus.txt" | head -1 | cut -d' ' -f3-)
set -- $addr
[ $# = 5 ] && [ "$5" = C1 ] || fail "own address: $addr"
grep -q "^0 2A $addr\$" "$work/bus.txt" || fail "pipe 0 not on the own address"
awk '$1 == 0 && ($2 == "23" || $2 == "24") && NF == 6' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|' >"$work/rows.txt"
[ "$(cat "$work/rows.txt")" = "23 99 00 39 21|24 D9 96 82 1B|24 DF 96 82 1B|24 D9 96 82 1B|" ] ||
    fail "bank rows 3 and 4: $(cat "$work/rows.txt")"
# 500 later: status 30 cleared, flush, the 8-byte YD717 packet: thr 128,
# rud 255 - 128 = 127, elevator trim 64, ele 128, ail -100 %:
# 255 - ((-255 + 256) >> 1) = 255, its trim 127, rudder trim 63, flags 0.
[ "$(awk '$1 == 500' "$work/bus.txt" | cut -d' ' -f2- | tr '\n' '|')" = "27 30|E1|A0 80 7F 40 80 FF 7F 3F 00|" ] ||
    fail "first packet: $(awk '$1 == 500' "$work/bus.txt" | tr '\n' '|')"
grep -qx 'ail 255+127, ele 128+ 64, thr 128, rud 127+ 63, flip enable 0' "$work/out.txt" || fail "no reading line"
# Then only status reads: 1000 after the packet, then every 500.
awk '$1 > 500' "$work/bus.txt" >"$work/after.txt"
[ "$(cut -d' ' -f2- "$work/after.txt" | sort -u)" = "07 FF" ] || fail "after the packet: $(sort -u "$work/after.txt" | head -3)"
[ "$(head -3 "$work/after.txt" | cut -d' ' -f1 | tr '\n' ' ')" = "1500 2000 2500 " ] || fail "poll times"

# Sky Wlkr moves the trims and adds the inverted sum: 80 7F 3F 80 FF 40
# 7F 00, sum 128+127+63+128+255+64+127 = 892 = 0x37C, 7C inverted 83;
# SymaX ignores the format.
for p in "YD717 Sky Wlkr" "SymaX 6 YD717"; do
    set -- $p
    if [ "$1" = YD717 ]; then nrf_run 2000 "$(model YD717 5 'Sky Wlkr')" 'input AIL -10000'
    else nrf_run 2000 "$(model SymaX 6 YD717)" 'input AIL -10000'; fi
    nrf_bus "20 0A" >"$work/bus.txt"
    [ "$(awk '$1 == 500 && $2 == "A0"' "$work/bus.txt" | cut -d' ' -f2-)" = "A0 80 7F 3F 80 FF 40 7F 00 83" ] ||
        fail "$1: $(awk '$1 == 500' "$work/bus.txt" | tr '\n' '|')"
done
finish "YD717 and SymaX on the runner"
