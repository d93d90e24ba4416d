#!/usr/bin/env bash
# The radio test (TESTRF) on the headless runner with the radio bus
# captured, once for each of the four chips: the chip's set-up, the
# 16-byte packet (a packet count in byte 0, zeros after it), the packet
# period, the power written with the first packet and again every 256
# packets (when the count has wrapped back to 1); then the options never
# edited, options clamped from the file, a restart from the option page,
# and radios that are not fitted. The protocol starts 100 ms after
# power-on (after the missing-module dialog for the nRF24L01, which fails
# its reset on the emulated bus and needs force=1), its first packet
# follows 20000 us later; one protocol microsecond is one millisecond of
# the virtual clock, so a rate of 5 ms is a packet every 5000 ms here.
#
# Worked out by hand:
# - CYRF6936: the nineteen register writes of the set-up (address OR 0x80),
#   channel (80), CRC seed 0 (95, 96), the SOP code (A2), transmit mode
#   (8F 2C, then 8E 80: no switch module); each packet is TX_LENGTH 16
#   (81 10), buffer cleared (82 40), the 16 bytes (A0), send (82 BF); the
#   power reads TX_CFG (03 00, 0 on the echo) and writes 0 OR power (83).
# - A7105: the Flysky set-up: ID 5475C52A, every register of its table
#   not marked FF, the IF and VCO calibrations (reads are the address OR
#   0x40 alone), then transmit mode (0B 33, 0C 31) and standby (A0), no
#   power; each packet is E0 05 and the bytes, PLL_I = the channel, D0;
#   power 3 is pac 0, tbg 4: 28 04.
# - CC2500: the 41 Skyartec writes, channel (0A), transmit mode (02 6F,
#   00 2F), power (3E, table 0xC5 0x97 0x6E 0x7F 0xA9 0xBB 0xFE 0xFF),
#   strobes 3B 3A 32 36; each packet is 3B, a burst to the FIFO (7F), 35.
# - nRF24L01: the register writes (0x20 OR register), 1 Mbit/s (rf_setup
#   0x0F AND 0xD7 = 07), 50 73, DYNPD and FEATURE, the bank set-up with
#   the YD717 rows (registers 0-5 with 3 = 99 00 39 21 and 4 = D9 96 82
#   1B, 12, 13, then 4 pulsed DF/D9) printing nothing, the channel (25),
#   the power (power 5 is level 2: 07 AND F9 OR 04 = 05), transmit mode
#   (27 70, 20 0E); each packet is status 30 (27 30), flush (E1), payload
#   (A0).
#
# Usage: testrf_runner_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
. "$(dirname "$0")/nrf24_runner_lib.sh"

# run OPTION_LINES WAIT_MS [COMMAND...]: model 1 a TESTRF model with the
# option lines (none: never edited), WAIT_MS of virtual time with the bus
# captured, then the COMMANDs.
run() {
    local opts=$1 wait_ms=$2
    shift 2
    fresh_filesystem
    use_model1 "name=Bench\n[radio]\nprotocol=TESTRF\nnum_channels=6\n$opts"
    run_commands 'spi on' "wait $wait_ms" "$@" 'quit' >"$work/out.txt"
}
# bus MODULE [FIRST]: the module's transfers as "MS HEX...", the times
# counted from the first transfer that begins with FIRST (from 0 without).
bus() {
    awk -v m="$1" -v first="${2:-}" '$1 == "spi" && $2 == m {
        bytes = $4; for (i = 5; i <= NF; i++) bytes = bytes " " $i
        if (first == "") t0 = 0
        else if (t0 == "" && index(bytes, first) == 1) t0 = $3
        if (t0 == "") next
        print $3 - t0 " " bytes }' "$work/out.txt"
}
expect() { # NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        fail "$1"
        diff <(echo "$2") <(echo "$3") | head -10
    fi
}
zeros=$(printf ' 00%.0s' $(seq 15))
# packet COUNT: the 16 packet bytes with that count (two hex digits).
packet() { echo "$1$zeros"; }
# check_train NAME FROM PERIOD LOAD PACKETS POWER: in $work/bus.txt the
# packet loads (lines whose bytes begin with LOAD) from FROM on: packet k
# (from 0) at FROM + k * PERIOD with the count (k + 1) mod 256 in byte 0,
# PACKETS of them; and the writes beginning with POWER after the set-up
# only at packets 1 and 257.
check_train() {
    local name=$1 from=$2 period=$3 load=$4 packets=$5 power=$6
    awk -v from="$from" -v period="$period" -v load="$load" -v packets="$packets" -v power="$power" '
        function hex(h) { return index("0123456789ABCDEF", substr(h, 1, 1)) * 16 + index("0123456789ABCDEF", substr(h, 2, 1)) - 17 }
        BEGIN { nl = split(load, l, " ") }
        { bytes = $2; for (i = 3; i <= NF; i++) bytes = bytes " " $i }
        $1 >= from && index(bytes, load " ") == 1 && NF - 1 == nl + 16 {
            k = n++
            if ($1 != from + k * period) { printf "packet %d at %d, not %d\n", k + 1, $1, from + k * period; bad = 1; exit 1 }
            if (hex($(2 + nl)) != (k + 1) % 256) { printf "packet %d counts %s\n", k + 1, $(2 + nl); bad = 1; exit 1 }
        }
        $1 >= from && index(bytes, power " ") == 1 {
            p++
            if ($1 != from && $1 != from + 256 * period) { printf "power written at %d\n", $1; bad = 1; exit 1 }
        }
        END {
            if (bad) exit 1
            if (n != packets) { printf "%d packets, not %d\n", n, packets; exit 1 }
            if (p != (packets > 256 ? 2 : 1)) { printf "power written %d times\n", p; exit 1 }
        }' "$work/bus.txt" >"$work/train.txt" || fail "$name: $(cat "$work/train.txt")"
}
once() { # NAME LINE: LINE is printed exactly once
    [ "$(grep -cx "$2" "$work/out.txt")" = 1 ] || fail "$1: '$2' printed $(grep -cx "$2" "$work/out.txt") times"
}
others_silent() { # NAME MODULE: no chip but MODULE on the bus
    grep '^spi ' "$work/out.txt" | grep -v "^spi $2 " | grep -q . && fail "$1: another chip on the bus"
}

cyrf_setup() { # CHANNEL
    printf '100 %s\n' '9D 38' '83 08' '86 4A' '8B 00' '90 A4' '91 05' '92 0E' '9B 55' '9C 05' 'B2 3C' 'B5 14' \
        'B9 01' '9E 10' '9F 00' '81 10' '8F 10' 'A7 02' 'A8 02' '8F 28' "80 $1" '95 00' '96 00' \
        'A2 3C 37 CC 91 E2 F8 CC 91' '8F 2C' '8E 80'
}

# ---- CYRF6936: power 5, channel 42 (2A), a packet every 5 ms -------------------------
# 257 packets: from 20100 every 5000, the last at 20100 + 256 * 5000.
run '[protocol_opts]\nRadio=CYRF6936\nTx Power=5\nRF Channel=42\nRate(ms)=5\n' 1300200
once "CYRF6936" "TestRF: Proto: 0"
others_silent "CYRF6936" CYRF6936
bus CYRF6936 >"$work/bus.txt"
expect "CYRF6936 set-up" "$(cyrf_setup 2A)" "$(awk '$1 < 20100' "$work/bus.txt")"
expect "CYRF6936 first packet" "20100 03 00
20100 83 05
20100 81 10
20100 82 40
20100 A0 $(packet 01)
20100 82 BF" "$(awk '$1 == 20100' "$work/bus.txt")"
check_train "CYRF6936" 20100 5000 A0 257 "83"
# The count wraps: packet 256 sends 00, packet 257 01 with the power again.
expect "CYRF6936 packet 257" "1300100 03 00
1300100 83 05
1300100 81 10
1300100 82 40
1300100 A0 $(packet 01)
1300100 82 BF" "$(awk '$1 == 1300100' "$work/bus.txt")"

# ---- A7105: power 3, channel 85 (55), a packet every 20 ms ------------------------
run '[protocol_opts]\nRadio=A7105\nTx Power=3\nRF Channel=85\nRate(ms)=20\n' 5140200
once "A7105" "TestRF: Proto: 1"
others_silent "A7105" A7105
bus A7105 >"$work/bus.txt"
expect "A7105 set-up" "$(printf '100 %s\n' '06 54 75 C5 2A' '01 42' '02 00' '03 14' '04 00' '07 00' '08 00' '09 00' \
    '0A 00' '0B 01' '0C 21' '0D 05' '0E 00' '0F 50' '10 9E' '11 4B' '12 00' '13 02' '14 16' '15 2B' '16 12' '17 00' \
    '18 62' '19 80' '1A 80' '1B 00' '1C 0A' '1D 32' '1E C3' '1F 0F' '20 13' '21 C3' '22 00' '24 00' '25 00' '26 3B' \
    '27 00' '28 17' '29 47' '2A 80' '2B 03' '2C 01' '2D 45' '2E 18' '2F 00' '30 01' '31 0F' \
    'A0' '02 01' '42' '42' '62' '24 13' '26 3B' '0F 00' '02 02' '42' '65' '0F A0' '02 02' '42' '65' '25 08' \
    '0B 33' '0C 31' 'A0')" "$(awk '$1 < 20100' "$work/bus.txt")"
expect "A7105 first packet" "20100 28 04
20100 E0 05 $(packet 01)
20100 0F 55
20100 D0" "$(awk '$1 == 20100' "$work/bus.txt")"
check_train "A7105" 20100 20000 "E0 05" 257 "28"

# ---- CC2500 from out-of-range file values: power 9, channel 200, rate 70 -----------
# The file's values are used at their bounds: power 7 (FF), channel 85
# (55), a packet every 50 ms.
run '[protocol_opts]\nRadio=CC2500\nTx Power=9\nRF Channel=200\nRate(ms)=70\n' 12820200
once "CC2500" "TestRF: Proto: 2"
others_silent "CC2500" CC2500
bus CC2500 >"$work/bus.txt"
expect "CC2500 set-up" "$(printf '100 %s\n' '16 07' '17 30' '1E 87' '1F 6B' '20 F8' '2A 7F' '2B 3F' '0B 09' '0C 00' \
    '0D 5D' '0E 93' '0F B1' '10 2D' '11 20' '12 73' '13 22' '14 F8' '0A CD' '15 50' '21 B6' '22 10' '18 18' '19 1D' \
    '1A 1C' '1B C7' '1C 00' '1D B2' '23 EA' '24 0A' '25 00' '26 11' '29 59' '2C 88' '2D 31' '2E 0B' '07 05' '08 05' \
    '09 43' '06 FF' '04 13' '05 18' '0A 55' '02 6F' '00 2F' '3E FF' '3B' '3A' '32' '36')" \
    "$(awk '$1 < 20100' "$work/bus.txt")"
expect "CC2500 first packet" "20100 3E FF
20100 3B
20100 7F $(packet 01)
20100 35" "$(awk '$1 == 20100' "$work/bus.txt")"
check_train "CC2500" 20100 50000 7F 257 "3E"
# And the low ends: channel -4 is channel 1, rate 2 is 5 ms, power -1 is 0 (C5).
run '[protocol_opts]\nRadio=CC2500\nTx Power=-1\nRF Channel=-4\nRate(ms)=2\n' 30200
bus CC2500 >"$work/bus.txt"
grep -qx '100 0A 01' "$work/bus.txt" && grep -qx '100 3E C5' "$work/bus.txt" && grep -qx '20100 3E C5' "$work/bus.txt" ||
    fail "CC2500 low ends: not channel 1 at power 0"
check_train "CC2500 low ends" 20100 5000 7F 3 "3E"

# ---- nRF24L01 (force=1): power 5, channel 7, a packet every 10 ms ------------------
# The start after the dialog resets the fitted chips: only the nRF24L01's
# reset shows on the bus (flush TX, flush RX, NOP, status, powered down).
nrf_run 2580200 'name=Bench\n[radio]\nprotocol=TESTRF\nnum_channels=6\n[protocol_opts]\nRadio=NRF24L01\nTx Power=5\nRF Channel=7\nRate(ms)=10\n'
once "nRF24L01" "TestRF: Proto: 3"
grep -q 'Trying to switch banks\|BK2421 detected\|nRF24L01 detected' "$work/out.txt" && fail "nRF24L01: the bank set-up printed"
others_silent "nRF24L01" NRF24L01
start=$(nrf_start_ms '20 0A')
[ -n "$start" ] || fail "nRF24L01: no set-up"
awk -v s="$start" '$1 == "spi" && $3 == s { l = $4; for (i = 5; i <= NF; i++) l = l " " $i; print l }' "$work/out.txt" |
    head -5 | tr '\n' '|' | grep -qx 'E1|E2|FF|07 FF|20 08|' || fail "nRF24L01: no chip reset before the set-up"
nrf_bus '20 0A' >"$work/bus.txt"
expect "nRF24L01 set-up" "$(printf '0 %s\n' '20 0A' '21 3F' '22 3F' '23 03' '24 1A' '27 70' '2C C3' '2D C4' '2E C5' '2F C6' \
    '31 10' '32 10' '33 10' '34 10' '35 10' '36 10' '37 00' '3C 3F' '26 07' '50 73' '3C 3F' '3D 07' '50 53' '07 FF' \
    '20 40 4B 01 E2' '21 C0 4B 00 00' '22 D0 FC 8C 02' '23 99 00 39 21' '24 D9 96 82 1B' '25 24 06 7F A6' \
    '2C 00 12 73 00' '2D 46 B4 80 00' '24 DF 96 82 1B' '24 D9 96 82 1B' '50 53' '25 07' '26 05' '27 70' '20 0E')" \
    "$(awk '$1 < 20000' "$work/bus.txt")"
expect "nRF24L01 first packet" "20000 26 05
20000 27 30
20000 E1
20000 A0 $(packet 01)" "$(awk '$1 == 20000' "$work/bus.txt")"
check_train "nRF24L01" 20000 10000 A0 257 "26"

# ---- Options never edited: CYRF6936, power 0, channel 0, no wait ------------------
# The callback runs on every scheduler tick: a packet every 1 ms from
# 20100 to 20400, the power (0) with packets 1 and 257.
run '' 20400
once "never edited" "TestRF: Proto: 0"
bus CYRF6936 >"$work/bus.txt"
expect "never edited: set-up" "$(cyrf_setup 00)" "$(awk '$1 < 20100' "$work/bus.txt")"
expect "never edited: power" "20100 83 00
20356 83 00" "$(awk '$1 >= 20100 && $2 == "83"' "$work/bus.txt")"
check_train "never edited" 20100 1 A0 301 "83"

# ---- A restart from the option page ------------------------------------------------
# Model setup, the protocol row, Enter for its options; RF Channel one up
# (42 to 43: 2B), then Radio one on (A7105). Each change starts the test
# again: the line, the set-up, the count from 1 with the power.
run '[protocol_opts]\nRadio=CYRF6936\nTx Power=5\nRF Channel=42\nRate(ms)=5\n' 300 \
    'tap Exit' 'wait 200' 'tap Enter' 'tap Enter' 'tap Enter' 'wait 200' \
    'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Down' 'tap Enter' 'wait 200' \
    'echo channel' 'tap Down' 'tap Down' 'tap Right' 'wait 30000' \
    'echo radio' 'tap Up' 'tap Up' 'tap Right' 'wait 30000'
expect "restarts" "TestRF: Proto: 0
channel
TestRF: Proto: 0
radio
TestRF: Proto: 1" "$(grep -x 'TestRF: Proto: [0-9]*\|channel\|radio' "$work/out.txt")"
t1=$(awk '$1 == "spi" && $2 == "CYRF6936" && $4 == "80" && $5 == "2B" { print $3; exit }' "$work/out.txt")
if [ -z "$t1" ]; then
    fail "restart: no set-up on channel 43"
else
    bus CYRF6936 >"$work/bus.txt"
    expect "restart: the set-up on channel 43" "$(cyrf_setup 2B | sed "s/^100 /$t1 /")" \
        "$(awk -v t="$t1" '$1 == t' "$work/bus.txt")"
    # Still CYRF6936 until the radio changes: a first packet 20 s on, with the power.
    expect "restart: first packet" "$((t1 + 20000)) 03 00
$((t1 + 20000)) 83 05" "$(awk -v t="$((t1 + 20000))" '$1 == t && ($2 == "03" || $2 == "83")' "$work/bus.txt")"
    awk -v t="$((t1 + 20000))" '$1 == t && $2 == "A0" { print $3 }' "$work/bus.txt" | grep -qx 01 ||
        fail "restart: the count does not start again at 1"
    # After the radio change the CYRF6936 is silent and the A7105 runs.
    t2=$(awk '$1 == "spi" && $2 == "A7105" { print $3; exit }' "$work/out.txt")
    [ -n "$t2" ] || fail "restart: no A7105 set-up after the radio change"
    [ -n "$t2" ] && awk -v t="$t2" '$1 > t' "$work/bus.txt" | grep -q . && fail "restart: the CYRF6936 keeps sending"
    [ -n "$t2" ] && bus A7105 | awk -v t="$((t2 + 20000))" '$1 == t && $2 == "E0" { print $4 }' | grep -qx 01 ||
        fail "restart: no A7105 packet 20 s after its set-up"
fi

# ---- Radios that are not fitted send nothing ----------------------------------------
# The nRF24L01 is not enabled in the shipped hardware file; the A7105 is
# disabled here by hand. No line, no bus traffic (the three other chips'
# resets make none).
run '[protocol_opts]\nRadio=NRF24L01\nTx Power=5\nRF Channel=42\nRate(ms)=5\n' 60000
grep -q '^TestRF' "$work/out.txt" && fail "nRF24L01 not fitted: the test started"
grep -q '^spi ' "$work/out.txt" && fail "nRF24L01 not fitted: traffic on the bus"
fresh_filesystem
sed -i 's/^enable-a7105=A13$/enable-a7105=None/' "$fs/hardware.ini"
use_model1 'name=Bench\n[radio]\nprotocol=TESTRF\nnum_channels=6\n[protocol_opts]\nRadio=A7105\nTx Power=5\nRF Channel=42\nRate(ms)=5\n'
run_commands 'spi on' 'wait 60000' 'quit' >"$work/out.txt"
grep -q '^TestRF' "$work/out.txt" && fail "A7105 not fitted: the test started"
grep -q '^spi ' "$work/out.txt" && fail "A7105 not fitted: traffic on the bus"

finish "TESTRF on the runner"
