#!/usr/bin/env bash
# The main page through the headless runner: the page of every shipped
# model as a pilot first sees it, and on model 1 a bar following its
# channel, a trim bar following its trim button, a toggle following its
# switch key, and the battery label's reading, steadiness and alarm.
#
# VELMORA_UPDATE_GOLDEN=1 takes this run's frames as the golden ones.
set -u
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

# --- every shipped model ------------------------------------------------------
# The Flysky and Hubsan4 models (4-6, 8-10) bind by themselves at start;
# the splash waits under the binding box, so their main page comes later.
for n in 1 2 3 4 5 6 7 8 9 10; do
    fresh_filesystem
    printf 'current_model=%d\n' "$n" >"$fs/tx.ini"
    case $n in 4 | 5 | 6 | 8 | 9 | 10) ms=7000 ;; *) ms=5000 ;; esac
    run_commands "wait $ms" "lcd $work/model$n.pbm" >/dev/null 2>&1
    same "$work/model$n.pbm" "main_model$n" "model $n's main page"
done

# --- model 1 in flight --------------------------------------------------------
fresh_filesystem
# Its proportional second timer would run from power-on; here it waits.
sed -i 's/^type=stop-prop$/type=stopwatch/' "$fs/models/model1.ini"
out=$(run_commands \
    "wait 5000" "lcd $work/still.pbm" \
    "input AIL 10000" "wait 300" "print channels" "lcd $work/aileron.pbm" \
    "hold TRIMLV+ 1500" "wait 100" "lcd $work/trim.pbm" \
    "key x" "wait 200" "lcd $work/hold.pbm" \
    "voltage 5110" "wait 2100" "lcd $work/volt_5110.pbm" \
    "voltage 5090" "wait 2100" "lcd $work/volt_5090.pbm" \
    "voltage 4000" "wait 2100" "lcd $work/volt_alarm.pbm" \
    "voltage 1000" "wait 2100" "print page" "tap Enter" "wait 100" "lcd $work/volt_none.pbm" \
    "quit" 2>&1)

same "$work/still.pbm" main_flight_still "model 1 at rest"
[ "$(ch "$(grep '^channels:' <<<"$out")" 1)" = 10000 ] || fail "channel 1 did not follow the stick: $(grep '^channels:' <<<"$out")"
same "$work/aileron.pbm" main_flight_aileron "the Ch1 bar with the aileron at full"
same "$work/trim.pbm" main_flight_trim "the left vertical trim bar after TRIMLV+ held 1.5 s"
same "$work/hold.pbm" main_flight_hold "the HOLD toggle after its switch key"
# One 10 mV step up is not shown.
[ "$(pixels "$work/volt_5110.pbm")" = "$(pixels "$work/hold.pbm")" ] || fail "a rise of 10 mV changed the page"
same "$work/volt_5090.pbm" main_flight_volt_5090 "the battery at 5.09 V"
same "$work/volt_alarm.pbm" main_flight_volt_alarm "the battery below its alarm level"
# 1000 mV is below the critical level too: its dialog comes first.
grep -qx "page: Main page dialog: 1" <<<"$out" || fail "no dialog for the critical battery"
same "$work/volt_none.pbm" main_flight_volt_none "the battery at 1000 mV, its dialog closed"

finish main_page
