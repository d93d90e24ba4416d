#!/usr/bin/env bash
# The runner's `voltage` command: a battery far below any critical voltage
# warns once through the whole main loop, however long it stays there, and
# the command refuses what is not a voltage.
. "$(dirname "$0")/support/runner_lib.sh" "$1"

fresh_filesystem
run_commands 'wait 300' 'voltage 1000' 'wait 2000' 'voltage 70000' 'voltage -1' 'voltage' 'quit' >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc"
n=$(grep -c "^Battery too low,$" "$work/out")
[ "$n" = 1 ] || fail "critical warning shown $n times, expected once"
grep -qx "can't save!" "$work/out" || fail "second line of the warning missing"
for bad in "voltage 70000" "voltage -1" "voltage"; do
    grep -qx "headless: cannot run \"$bad\"" "$work/err" || fail "\"$bad\" not refused"
done

finish "battery runner"
