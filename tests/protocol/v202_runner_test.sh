#!/usr/bin/env bash
# V202 on the headless runner with the radio bus captured. The emulated
# nRF24L01 reads 0xFF everywhere, so its reset fails: enabled alone the
# module is reported missing and V202 cannot run; with force=1 it runs
# after the dialog, sets the chip up, sends its first packet and then
# waits for ever for the chip to report it sent. (One protocol microsecond
# is one millisecond of the virtual clock.)
#
# Usage: v202_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run FORCE MODEL_EXTRA: the nRF24L01 enabled (FORCE 1 adds force=1),
# model 1 a V202 model with the extra lines; the dialog closed with Enter,
# then 56 s with tunes and the bus captured.
run() {
    fresh_filesystem
    sed -i 's/^;enable-nrf24l01=/enable-nrf24l01=/' "$fs/hardware.ini"
    [ "$1" = 1 ] && sed -i 's/^;force=1/force=1/' "$fs/hardware.ini"
    use_model1 "name=Quad\n[radio]\nprotocol=V202\nnum_channels=6\n$2"
    run_commands 'wait 300' 'print page' 'tunes on' 'spi on' 'tap Enter' 'print page' 'wait 56000' 'quit' \
        >"$work/out.txt"
}
# The nRF24L01 transfers as "MS HEX...", times from the first set-up write
# (CONFIG = 0x0C), which the start makes.
bus() {
    awk '$1 == "spi" && $2 == "NRF24L01" {
        if (t0 == "" && $4 == "20" && $5 == "0C") t0 = $3
        if (t0 == "") next
        line = $3 - t0; for (i = 4; i <= NF; i++) line = line " " $i; print line }' "$work/out.txt"
}

run 0 ''
grep -qx 'Missing Modules:' "$work/out.txt" && grep -qx ' NRF24l01' "$work/out.txt" ||
    fail "no missing-module dialog naming NRF24l01"
grep -qx 'page: Welcome dialog: 1' "$work/out.txt" || fail "the dialog is not open at 300 ms"
grep -qx 'Module is not defined!' "$work/out.txt" || fail "V202 loaded without its module"
grep -q '^spi NRF24L01' "$work/out.txt" && fail "V202 ran without force=1"

run 1 ''
grep -qx 'Missing Modules:' "$work/out.txt" || fail "force=1: no missing-module dialog"
grep -qx 'BK2421 detected' "$work/out.txt" || fail "force=1: no bank set-up"
bus >"$work/bus.txt"
# The chip set-up at the start, byte by byte: registers 0-5, 1 Mbit/s and
# the shipped power (150 mW: level 3, RF_SETUP 0x07 both times), the
# status cleared, pipe addresses 2-5, widths 16, FIFO status, the three
# 5-byte addresses; then the bank set-up on the echo's BK2421 path.
cat >"$work/setup.txt" <<'EOF'
0 20 0C
0 21 00
0 22 3F
0 23 03
0 24 FF
0 25 08
0 26 07
0 26 07
0 27 70
0 2C C3
0 2D C4
0 2E C5
0 2F C6
0 31 10
0 32 10
0 33 10
0 34 10
0 35 10
0 36 10
0 37 00
0 2A 66 88 68 68 68
0 2B 88 66 86 86 86
0 30 66 88 68 68 68
0 50 53
0 07 FF
0 20 40 4B 01 E2
EOF
head -26 "$work/bus.txt" | cmp -s - "$work/setup.txt" || fail "chip set-up: $(head -26 "$work/bus.txt" | diff "$work/setup.txt" - | head -5)"
grep -q '^0 24 C1 96 9A 1B$' "$work/bus.txt" && grep -q '^0 2E 41 10 04 82 20 08 08 F2 7D EF FF$' "$work/bus.txt" ||
    fail "bank-1 rows missing"
# 50 s later the second set-up (flush, powered up), 150 later the first
# packet on channel 36 (ID 92 44 D5: sum 0xAB, hop row 3 plus 2): sticks
# centred (0x80), trims 0x40, the ID, no flags, sum 0x6B.
grep -qx '50000 E1' "$work/bus.txt" && grep -qx '50000 20 0E' "$work/bus.txt" || fail "no second set-up at 50000"
awk '$1 == 50150' "$work/bus.txt" >"$work/first.txt"
printf '50150 25 24\n50150 E1\n50150 A0 80 80 80 80 40 40 40 92 44 D5 00 00 00 00 00 6B\n' |
    cmp -s - "$work/first.txt" || fail "first packet: $(cat "$work/first.txt")"
[ "$(grep -c ' A0 ' "$work/bus.txt")" = 1 ] || fail "more than one packet on a bus that never reports one sent"
# From 54150 on, a status read every 100 ms and nothing else; the wait is
# said once.
awk '$1 >= 54150 && ($2 != "07" || ($1 - 54150) % 100 != 0) { print "unexpected: " $0 }' "$work/bus.txt" |
    grep -q . && fail "the wait does more than read the status every 100 ms"
[ "$(awk '$1 >= 54150' "$work/bus.txt" | wc -l)" -ge 10 ] || fail "no status polls after the first packet"
[ "$(grep -c '^Packet not sent yet$' "$work/out.txt")" = 1 ] || fail "the wait is not said exactly once"
grep -q '^tune .* telem_alarm1$' "$work/out.txt" && fail "a start without binding played the bind tune"

run 1 '[protocol_opts]\nRe-bind=Yes\n'
bus >"$work/bus.txt"
# Binding: the bind tune with the second set-up, then a bind packet: no
# sticks or trims, the ID, the bind flags 0xC0, sum 0x6B.
t0=$(awk '$1 == "spi" && $2 == "NRF24L01" && $4 == "20" && $5 == "0C" { print $3; exit }' "$work/out.txt")
grep -qx "tune $((t0 + 50000)) telem_alarm1" "$work/out.txt" || fail "Re-bind: no bind tune at the second set-up"
grep -qx '50150 A0 00 00 00 00 00 00 00 92 44 D5 00 00 00 00 C0 6B' "$work/bus.txt" ||
    fail "Re-bind: first packet $(grep ' A0 ' "$work/bus.txt")"

finish "V202 on the runner"
