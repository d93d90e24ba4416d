#!/usr/bin/env bash
# Telemetry injected through the headless runner (`telem NAME VALUE`,
# `telem stop`), seen where a pilot sees received telemetry:
# - the telemetry monitor of each family (DEVO, DSM, FrSky) shows the
#   values in its layout, and the GPS page the GPS values;
# - after `telem stop` the values turn to the stale style within 10 s;
# - names and values are parsed strictly: a bad one is one stderr line and
#   changes nothing;
# - an alarm set on the telemetry config page with the keys fires its tune
#   when an injected value crosses it, and inverts the main page's box of
#   that value.
#
# VELMORA_UPDATE_GOLDEN=1 takes this run's frames as the golden ones.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
golden=$(cd "$(dirname "$0")/golden" && pwd)
pixels() { sed 1,2d "$1" | tr -d ' \n'; }
# same FRAME GOLDEN WHAT
same() {
    if [ -n "${VELMORA_UPDATE_GOLDEN:-}" ]; then
        cp "$1" "$golden/$2.pbm"
        return
    fi
    [ "$(pixels "$1")" = "$(pixels "$golden/$2.pbm")" ] || fail "$3 (frame $1, expected $2.pbm)"
}
# set_share FRAME X Y W H: per cent of the pixels set in that rectangle.
set_share() {
    sed 1,2d "$1" | tr -d ' ' | awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" \
        'NR > y && NR <= y + h { for (i = x + 1; i <= x + w; i++) { n++; s += substr($0, i, 1) } } END { print int(100 * s / n) }'
}

# A model of the family's protocol with telemetry on and a fixed ID, so
# no binding box covers the pages; the main page has a box of TelemV1.
telem_model() {
    use_model1 "name=Telem\n[radio]\nprotocol=$1\nfixed_id=1234\n[protocol_opts]\nTelemetry=On\n[gui-128x64]\nSmall-box=60,39,TelemV1\n"
}
# Past the splash to the telemetry monitor (main menu, transmitter menu, third row).
to_monitor=("tap Exit" "wait 200" "tap Enter" "tap Down" "tap Enter" "tap Down" "tap Down" "tap Enter" "wait 300")
gps=("telem Latitude N 51 30 26.123" "telem longitude -0.1278" "telem Altitude -12.5" "telem Speed 7.25m/s"
    "telem Time 14:05:09 2024-05-06")

# ---- each family's layout ------------------------------------------------------------
fresh_filesystem
telem_model DEVO
run_commands "wait 3000" "telem Volt1 5.2" "telem volt2 12.3V" "telem Volt3 0.1" "telem Temp1 25" "telem Temp2 -7C" \
    "telem Temp3 0" "telem Temp4 120" "telem RPM1 1200" "telem TelemRPM2 65535" "${gps[@]}" \
    "${to_monitor[@]}" "print page" "lcd $work/devo.pbm" "tap Right" "wait 300" "lcd $work/gps.pbm" \
    "tap Down" "wait 300" "lcd $work/gps_alt.pbm" "tap Down" "tap Down" "wait 300" "lcd $work/gps_end.pbm" >"$work/devo.out" 2>"$work/devo.err"
grep -qx "page: Telemetry monitor dialog: 0" "$work/devo.out" || fail "the DEVO run did not reach the monitor"
[ -s "$work/devo.err" ] && fail "good telem commands complained: $(cat "$work/devo.err")"
same "$work/devo.pbm" telemmon_injected_devo "the DEVO monitor with injected values"
same "$work/gps.pbm" telemmon_injected_gps "the GPS page with injected values"
# Down scrolls the GPS page (its rows are taller than the screen).
same "$work/gps_alt.pbm" telemmon_injected_gps_alt "the GPS page scrolled to the altitude and speed"
same "$work/gps_end.pbm" telemmon_injected_gps_end "the GPS page scrolled to the time"

fresh_filesystem
telem_model DSMX
run_commands "wait 3000" "telem FadesA 1" "telem FadesB 22" "telem fadesl 3" "telem FadesR 255" "telem Loss 5" \
    "telem Holds 6" "telem Volt1 4.8" "telem Volt2 7.4" "telem RPM 12000" "telem Temp 31" \
    "${to_monitor[@]}" "lcd $work/dsm.pbm" >/dev/null 2>"$work/dsm.err"
[ -s "$work/dsm.err" ] && fail "good DSM telem commands complained: $(cat "$work/dsm.err")"
same "$work/dsm.pbm" telemmon_injected_dsm "the DSM monitor with injected values"

fresh_filesystem
telem_model Frsky
# In Fahrenheit: 88F is stored as 31C and shown as 87F, the nearest the page can show.
printf 'current_model=1\n[telemetry]\ntemp=farenheit\n' >"$fs/tx.ini"
run_commands "wait 3000" "telem Volt1 4.8" "telem Volt2 7.4" "telem Volt3 11.1V" "telem Temp1 88" "telem Temp2 -4F" \
    "telem RPM-1 20000" "${to_monitor[@]}" "lcd $work/frsky.pbm" >/dev/null 2>"$work/frsky.err"
[ -s "$work/frsky.err" ] && fail "good FrSky telem commands complained: $(cat "$work/frsky.err")"
same "$work/frsky.pbm" telemmon_injected_frsky "the FrSky monitor with injected values, in Fahrenheit"

# In feet: the altitude and speed are typed and shown in ft and mph (stored in mm and mm/s).
fresh_filesystem
telem_model DEVO
printf 'current_model=1\n[telemetry]\nlength=feet\n' >"$fs/tx.ini"
run_commands "wait 3000" "telem Altitude 404.935ft" "telem Speed 16.218" "${to_monitor[@]}" "tap Right" "tap Down" \
    "wait 300" "lcd $work/feet.pbm" "telem Altitude 1m" >/dev/null 2>"$work/feet.err"
same "$work/feet.pbm" telemmon_injected_feet "the altitude and speed in feet and miles per hour"
grep -q 'Altitude takes an altitude in ft' "$work/feet.err" || fail "an altitude in m was taken with the feet setting"

# ---- stop: stale within 10 s -------------------------------------------------------
fresh_filesystem
telem_model DEVO
run_commands "wait 3000" "telem Volt1 5.2" "telem Temp1 25" "telem RPM1 1200" "${to_monitor[@]}" \
    "wait 20000" "lcd $work/running.pbm" "telem stop" "wait 100" "lcd $work/stopped.pbm" \
    "wait 10000" "lcd $work/stale.pbm" >/dev/null 2>&1
# While injection runs the values stay fresh, long past the 10 s a single
# packet would last.
same "$work/running.pbm" telemmon_injected_fresh "injected values 20 s on"
[ "$(pixels "$work/stopped.pbm")" = "$(pixels "$work/running.pbm")" ] || fail "the values turned stale at once on stop"
same "$work/stale.pbm" telemmon_injected_stale "the values 10 s after telem stop"

# ---- strict parsing ----------------------------------------------------------------
fresh_filesystem
telem_model DEVO
bad=("telem Volt9 3" "telem Volt1 abc" "telem Volt1 5.25" "telem Volt1 -1" "telem Volt1 6553.6" "telem Volt1 5.2x"
    "telem Temp1 25F" "telem Temp1 32768" "telem RPM1 65536" "telem RPM1 1e3" "telem FadesA 1"
    "telem Latitude N 91 0 0" "telem Latitude E 10 0 0" "telem Longitude 180.0000001" "telem Latitude N 10 60 0"
    "telem Time 24:00:00" "telem Time 12:00:00 1999-01-01" "telem Time 12:00" "telem Volt1" "telem" "telem stop now")
out=$(run_commands "wait 300" "telem Volt1 5.2" "${bad[@]}" "${to_monitor[@]}" "lcd $work/after_bad.pbm" 2>"$work/bad.err")
[ "$(wc -l <"$work/bad.err")" = "${#bad[@]}" ] ||
    fail "not one stderr line per bad telem command: $(cat "$work/bad.err")"
i=0
while IFS= read -r line; do
    case $line in
    "headless: cannot run \"${bad[$i]}\": "?*) ;;
    *) fail "bad command ${bad[$i]}: $line" ;;
    esac
    i=$((i + 1))
done <"$work/bad.err"
grep -q 'no telemetry value "Volt9" in the DEVO family; it has Volt1 Volt2 Volt3 Temp1' "$work/bad.err" ||
    fail "an unknown name does not list the family's names: $(head -n 1 "$work/bad.err")"
grep -q 'Volt1 takes a voltage in V with at most one decimal, 0.0 to 6553.5, not "5.25"' "$work/bad.err" ||
    fail "a voltage with two decimals is not explained: $(sed -n 3p "$work/bad.err")"
grep -q telem <<<"$out" && fail "bad telem commands printed on stdout: $out"
# Only the good Volt1 5.2 arrived: nothing of the bad commands reached the monitor.
run_commands "wait 300" "telem Volt1 5.2" "${to_monitor[@]}" "lcd $work/good_only.pbm" >/dev/null 2>&1
[ "$(pixels "$work/after_bad.pbm")" = "$(pixels "$work/good_only.pbm")" ] || fail "a bad telem command changed a value"

# ---- an alarm set on the config page fires ----------------------------------------
fresh_filesystem
telem_model DEVO
# Telemetry config: main menu, model menu, fourth row. Alarm 1 watches
# Volt1 (one step from None), "<=", threshold: a long press steps 10 (1.0V),
# two presses 1 each: 1.2V.
to_config=("tap Exit" "wait 200" "tap Enter" "tap Enter" "tap Down" "tap Down" "tap Down" "tap Enter" "wait 300")
run_commands "wait 3000" "telem Volt1 5.0" "${to_config[@]}" "tap Right" "tap Down" "tap Right" "tap Down" \
    "hold Right 550" "tap Right" "tap Right" "wait 300" "lcd $work/alarm_set.pbm" \
    "tap Exit" "tap Exit" "tap Exit" "wait 500" "print page" "lcd $work/box_fresh.pbm" "tunes on" "echo above" \
    "wait 3000" "echo crossing" "telem Volt1 1.1" "wait 3000" "lcd $work/box_alarm.pbm" \
    "telem Volt1 1.3" "wait 3000" "echo back" "wait 2000" "lcd $work/box_back.pbm" "quit" >"$work/alarm.out" 2>&1
same "$work/alarm_set.pbm" telemcfg_injected_alarm "the alarm Volt1 <= 1.2V on the config page"
grep -qx "page: Main page dialog: 0" "$work/alarm.out" || fail "Exit did not come back to the main page: $(grep '^page' "$work/alarm.out")"
tunes() { sed -n "/^$1\$/,/^$2\$/p" "$work/alarm.out" | grep -c "^tune .* telem_alarm1$"; }
[ "$(tunes above crossing)" = 0 ] || fail "the alarm sounded above its threshold"
# 1.1V: active within about 1.2 s and then a tune every 2.4 s.
[ "$(tunes crossing back)" -ge 2 ] || fail "the alarm did not sound below its threshold: $(cat "$work/alarm.out")"
[ "$(grep "^tune" "$work/alarm.out" | grep -vc "telem_alarm1$")" = 0 ] || fail "other tunes: $(grep '^tune' "$work/alarm.out")"
[ "$(sed -n '/^back$/,$p' "$work/alarm.out" | grep -c '^tune')" = 0 ] || fail "the alarm went on sounding at 1.3V"
# The TelemV1 box: the small box at (60, 39).
[ "$(set_share "$work/box_fresh.pbm" 62 41 30 7)" -lt 50 ] || fail "the TelemV1 box is inverted before the alarm"
[ "$(set_share "$work/box_alarm.pbm" 62 41 30 7)" -gt 50 ] || fail "the TelemV1 box is not inverted during the alarm"
[ "$(set_share "$work/box_back.pbm" 62 41 30 7)" -lt 50 ] || fail "the TelemV1 box stayed inverted after the alarm"
same "$work/box_fresh.pbm" main_telem_box "the main page's TelemV1 box at 5.0V"
same "$work/box_alarm.pbm" main_telem_box_alarm "the main page's TelemV1 box in alarm at 1.1V"

finish telem_inject_runner
