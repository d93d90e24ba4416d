#!/usr/bin/env bash
# The channel monitor through the headless runner, on an 8-channel model
# whose mixers drive channel 1 to 125 % and channel 2 to -150 %: the
# numbers and bars follow `print channels` (12500 -> 125, -15000 -> -150,
# the bars' markers at the ends of their scales), and Right shows the
# stick inputs, Left the channels again.
#
# VELMORA_UPDATE_GOLDEN=1 takes this run's frames as the golden ones.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
golden=$(cd "$(dirname "$0")/golden" && pwd)
pixels() { sed 1,2d "$1" | tr -d ' \n'; }
same() {
    if [ -n "${VELMORA_UPDATE_GOLDEN:-}" ]; then
        cp "$1" "$golden/$2.pbm"
        return
    fi
    [ "$(pixels "$1")" = "$(pixels "$golden/$2.pbm")" ] || fail "$3 (frame $1, expected $2.pbm)"
}

fresh_filesystem
# Ch1 = AIL + 25 % of it, Ch2 = -150 % of ELE, Ch3 THR, Ch4 half the rudder.
use_model1 "name=Monitor\n[radio]\nprotocol=None\nnum_channels=8\n[channel1]\ntemplate=complex\n[mixer]\nsrc=AIL\ndest=Ch1\n[mixer]\nsrc=AIL\ndest=Ch1\nscalar=25\nmuxtype=add\n[channel2]\ntemplate=complex\n[mixer]\nsrc=ELE\ndest=Ch2\nscalar=-100\n[mixer]\nsrc=ELE\ndest=Ch2\nscalar=-50\nmuxtype=add\n[channel3]\ntemplate=simple\n[mixer]\nsrc=THR\ndest=Ch3\n[channel4]\ntemplate=simple\n[mixer]\nsrc=RUD\ndest=Ch4\nscalar=50\n"
# Past the splash: main menu, transmitter menu, second row. In stick mode 2
# the right stick is aileron and elevator, the left one throttle and rudder.
out=$(run_commands "wait 3000" "tap Exit" "wait 200" "tap Enter" "tap Down" "tap Enter" "tap Down" "tap Enter" \
    "wait 300" "print page" "input RIGHT_H 10000" "input RIGHT_V 10000" "input LEFT_V -2000" "input LEFT_H -3300" \
    "wait 300" "print channels" "lcd $work/output.pbm" "tap Right" "wait 300" "lcd $work/input.pbm" \
    "tap Left" "wait 300" "lcd $work/back.pbm" 2>&1)
grep -qx "page: Channel monitor dialog: 0" <<<"$out" || fail "not on the channel monitor: $(grep '^page' <<<"$out")"
channels=$(grep '^channels:' <<<"$out")
[ "$channels" = "channels: 12500 -15000 -2000 -1650 0 0 0 0 0 0 0 0" ] || fail "the mixers gave $channels"
same "$work/output.pbm" chanmon_runner_output "the channel output page: 125, -150, -20, -16 and four 0"
same "$work/input.pbm" chanmon_runner_input "the stick input page: AIL 100, ELE 100, THR -20, RUD -33"
[ "$(pixels "$work/back.pbm")" = "$(pixels "$work/output.pbm")" ] || fail "Left did not bring the channel output back"

finish chanmon_runner
