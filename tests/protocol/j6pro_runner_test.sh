#!/usr/bin/env bash
# J6Pro on the headless runner with the radio bus captured, from power-on:
# the chip set-up, no bind at power-on, the channel choice, four packets a
# frame on three channels and the slots of 6- and 12-channel models, and
# the codes a fixed ID picks. (On the desktop one protocol microsecond is
# one millisecond: the 24.55 ms frame is 24550 ms of the virtual clock.)
#
# Usage: j6pro_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run RADIO_EXTRA: model 1 is a J6Pro model with the extra lines in its
# [radio] section and the aileron on Ch1, held at +50 %; 60 s of virtual time.
run() {
    fresh_filesystem
    use_model1 "name=J\n[radio]\nprotocol=J6Pro\n$1[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\n"
    run_commands 'spi on' 'input AIL 5000' 'wait 60000' 'quit' >"$work/out.txt"
}
packets() { awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "A0" { l = $3; for (i = 5; i <= NF; i++) l = l " " $i; print l }' "$work/out.txt"; }
# The SOP code and CRC seed set after the channel scan (which sets a seed of its own).
bound_codes() {
    awk '$1 == "spi" && $3 == 2500 && $4 == "A2" { on = 1 }
         on && ($4 == "A2" || $4 == "95" || $4 == "96") { printf "%s|", $0 }' "$work/out.txt"
}
# The channel set last at each packet's moment.
packet_channels() {
    awk '$1 == "spi" && $4 == "80" { ch[$3] = $5 } $1 == "spi" && $4 == "A0" { printf "%s ", ch[$3] }' "$work/out.txt"
}

run 'num_channels=6\n'
setup=$(awk '$1 == "spi" && $3 == 100 { $1 = $2 = $3 = ""; print substr($0, 4) }' "$work/out.txt" | tr '\n' '|')
# Tx power 100 uW (0): TX_CFG 05 then 28; the data code; preamble 0x023333
# low byte first; the chip ID, all zeros on the echoing bus.
expected='A8 02|B2 3C|B5 14|9C 05|9B 55|8F 25|83 05|86 8A|83 28|92 0E|90 EE|9F 00|9E 00|A3 02 F9 93 97 02 FA 5C E3 01 2B F1 DB 01 32 BE 6F|A4 33 33 02|A5 FF|25 00 00 00 00 00 00|A5 00|'
[ "$setup" = "$expected" ] || fail "chip set-up is '$setup'"
packets >"$work/packets.txt"
grep -q ' 01 01 56 ' "$work/packets.txt" && fail "announced at power-on"
# 2400 after the start: the scan, the codes and the first packet; then
# 3550, 3550, 3550 and 13900 (24550 a frame).
times=$(cut -d' ' -f1 "$work/packets.txt" | head -8 | tr '\n' ' ')
[ "$times" = "2500 6050 9600 13150 27050 30600 34150 37700 " ] || fail "packet times $times"
# The echoing bus: channels 8, 13, 18 (at least 5 apart from 8 on), the
# fourth packet on the first again.
chans=$(packet_channels | cut -d' ' -f1-8)
[ "$chans" = "08 0D 12 08 08 0D 12 08" ] || fail "channels $chans"
# An all-zero ID: SOP row 0, CRC seed 0.
bound=$(bound_codes)
[ "$bound" = "spi CYRF6936 2500 A2 3C 37 CC 91 E2 F8 CC 91|spi CYRF6936 2500 95 00|spi CYRF6936 2500 96 00|" ] ||
    fail "bound codes $bound"
# AA; slot 0 (Ch1, +50 %) 768: low byte 00, top bits 3; slots 1-7 centred
# 512: 00 with top bits 2; slots 9-12 FF. Top bits 3 2 2 2 | 2 2 2 2 = AB AA 00.
first=$(head -1 "$work/packets.txt" | cut -d' ' -f2-)
[ "$first" = "AA 00 00 00 00 00 00 00 00 FF FF FF FF AB AA 00" ] || fail "first packet '$first'"

# Twelve channels still fill only the first eight slots.
run 'num_channels=12\n'
first=$(packets | head -1 | cut -d' ' -f2-)
[ "$first" = "AA 00 00 00 00 00 00 00 00 FF FF FF FF AB AA 00" ] || fail "12 channels: first packet '$first'"

# A fixed ID 123456 = 0x1E240, XORed in low byte first: ID 40 E2 01 00 00 00;
# SOP row (0x40 + 0xE2 + 0x01) mod 256 = 0x23 = 35, mod 19 = 16; CRC seed
# high 0x01, low 0xE2.
run 'num_channels=6\nfixed_id=123456\n'
bound=$(bound_codes)
[ "$bound" = "spi CYRF6936 2500 A2 B6 31 AE 46 5A CC AE 46|spi CYRF6936 2500 95 E2|spi CYRF6936 2500 96 01|" ] ||
    fail "fixed ID: bound codes $bound"

finish "J6Pro on the runner"
