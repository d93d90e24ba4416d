#!/usr/bin/env bash
# The mixer on the running firmware: keys move the emulated sticks and,
# within one 5 ms computation, the channels of the start-up model (channel
# n follows stick n in stick-mode-1 terms; this transmitter is in mode 2).
set -u
build=$(cd "$1" && pwd)
out=$(cd "$build" && printf '%s\n' 'wait 200' 'print channels' 'key r' 'key r' \
      'wait 5' 'print channels' 'key f' 'key f' 'key f' 'key f' 'wait 5' \
      'print channels' quit | "$build/velmora-headless")
rc=$?
[ "$rc" = 0 ] || { echo "FAIL: runner exit status $rc"; exit 1; }
mapfile -t lines < <(grep '^channels:' <<<"$out")
[ "${#lines[@]}" = 3 ] || { echo "FAIL: expected 3 channel lines, got: $out"; exit 1; }
ch1() { awk '{print $2}' <<<"$1"; }
failures=0
check() { [ "$2" = "$3" ] || { echo "FAIL: $1: Ch1 is $2, expected $3"; failures=$((failures + 1)); }; }
check "centred aileron" "$(ch1 "${lines[0]}")" 0
check "two steps right" "$(ch1 "${lines[1]}")" 4000
check "four steps back" "$(ch1 "${lines[2]}")" -4000
# The throttle (left vertical in mode 2) starts at its low end.
thr=$(awk '{print $4}' <<<"${lines[0]}")
check "throttle channel at start" "$thr" -10000
[ "$failures" = 0 ] && echo "runner channels: 4 checks passed"
exit "$failures"
