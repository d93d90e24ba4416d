#!/usr/bin/env bash
# A countdown set up on the timer page and flown on the main page, through
# the headless runner: timer 1 becomes a 10 s countdown on screen, Right on
# the main page starts it, the warnings sound in its last seconds, the
# timer's alarm at zero, and its box turns negative at zero and not before.
set -u
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
golden=$(cd "$(dirname "$0")/golden" && pwd)
fresh_filesystem
use_model1 'name=Countdown\n[timer1]\ntype=stopwatch\n[gui-128x64]\nBig-box=40,20,Timer1\n'
# Warnings every 2 s in the last 5 s; the alarm again every 10 s after zero.
printf 'current_model=1\n[countdowntimersettings]\nprealerttime=5000\nprealertinterval=2000\ntimeupinterval=10000\n' >"$fs/tx.ini"

pixels() { sed 1,2d "$1" | tr -d ' \n'; }

out=$(run_commands \
    "wait 5000" \
    "tap Enter" "tap Enter" "tap Down" "tap Down" "tap Enter" \
    "echo timers" "print page" \
    "tap Right" "tap Right" \
    "tap Down" "tap Down" "tap Down" \
    "tap Right" "tap Right" \
    "lcd $work/timer_page.pbm" \
    "tap Exit" "tap Exit" "tap Exit" \
    "print page" \
    "lcd $work/ready.pbm" \
    "tunes on" \
    "echo start" "tap Right" \
    "wait 9700" "lcd $work/last_second.pbm" \
    "wait 600" "lcd $work/past_zero.pbm" \
    "wait 10000" \
    "quit" 2>&1)

# VELMORA_UPDATE_GOLDEN=1 takes the frames of this run as the golden ones.
if [ -n "${VELMORA_UPDATE_GOLDEN:-}" ]; then
    for f in timer_page ready last_second past_zero; do cp "$work/$f.pbm" "$golden/countdown_$f.pbm"; done
fi

grep -qx "page: Timers dialog: 0" <<<"$out" || fail "the menu did not lead to the timer page: $out"
grep -qx "page: Main page dialog: 0" <<<"$out" || fail "Exit did not lead back to the main page"
[ "$(pixels "$work/timer_page.pbm")" = "$(pixels "$golden/countdown_timer_page.pbm")" ] ||
    fail "the timer page does not show a 10 s countdown (see $work/timer_page.pbm)"
[ "$(pixels "$work/ready.pbm")" = "$(pixels "$golden/countdown_ready.pbm")" ] ||
    fail "the main page does not show 00:10"
[ "$(pixels "$work/last_second.pbm")" = "$(pixels "$golden/countdown_last_second.pbm")" ] ||
    fail "the box is not 00:00 in the normal style in the last second"
[ "$(pixels "$work/past_zero.pbm")" = "$(pixels "$golden/countdown_past_zero.pbm")" ] ||
    fail "the box did not turn negative past zero"

# Tunes after the start, their times relative to it.
tunes=$(sed -n '/^start$/,$p' <<<"$out" | grep '^tune ' | awk '{print $3}' | tr '\n' ' ')
[ "$tunes" = "timer_warning timer_warning alarm1 alarm1 " ] || fail "tunes after the start: '$tunes'"
times=$(sed -n '/^start$/,$p' <<<"$out" | grep '^tune ' | awk '{print $2}')
first=$(head -1 <<<"$times")
last=$(tail -1 <<<"$times")
zero=$(sed -n 3p <<<"$times")
[ $((zero - first)) -ge 3800 ] && [ $((zero - first)) -le 4200 ] ||
    fail "the first warning came $((zero - first)) ms before zero, 4 s expected"
[ $((last - zero)) -ge 9800 ] && [ $((last - zero)) -le 10200 ] ||
    fail "the alarm repeated $((last - zero)) ms after zero, 10 s expected"

finish countdown
