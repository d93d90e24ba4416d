#!/usr/bin/env bash
# The runner's `voltage` command: a battery far below any critical voltage
# warns once through the whole main loop, however long it stays there, and
# the command refuses what is not a voltage.
set -u
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && ./velmora-headless >"$tmp/out" 2>"$tmp/err") <<'CMDS'
wait 300
voltage 1000
wait 2000
voltage 70000
voltage -1
voltage
quit
CMDS
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc"
n=$(grep -c "^Battery too low,$" "$tmp/out")
[ "$n" = 1 ] || fail "critical warning shown $n times, expected once"
grep -qx "can't save!" "$tmp/out" || fail "second line of the warning missing"
for bad in "voltage 70000" "voltage -1" "voltage"; do
    grep -qx "headless: cannot run \"$bad\"" "$tmp/err" || fail "\"$bad\" not refused"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "battery runner: all checks passed"
