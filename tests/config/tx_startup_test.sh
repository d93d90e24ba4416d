#!/usr/bin/env bash
# Start-up on the headless board reads tx.ini and loads the model it names
# (model 0, the defaults file, is never the working model), and power-off
# with nothing changed writes nothing.
#
# Usage: tx_startup_test.sh BUILD_DIR
set -u
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run TX_INI: a fresh copy of the file system with that tx.ini; two steps
# of the aileron stick, then the power key. Prints the channel line.
run() {
    rm -rf "$work/filesystem"
    cp -r "$build/filesystem" "$work/"
    printf '%b' "$1" >"$work/filesystem/deri7z/tx.ini"
    (cd "$work/filesystem/deri7z" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/before.txt"
    (cd "$work" && printf '%s\n' 'wait 200' 'key r' 'key r' 'wait 10' 'print channels' "key '" 'wait 100' |
        "$build/velmora-headless") | grep '^channels:'
    (cd "$work/filesystem/deri7z" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$work/after.txt"
}
ch() { awk -v n="$2" '{print $(n + 1)}' <<<"$1"; }

# Model 4 mixes the aileron into both elevons, half each way.
line=$(run 'current_model=4\n')
[ "$(ch "$line" 1)" = 2000 ] && [ "$(ch "$line" 2)" = -2000 ] || fail "current_model=4: channels are '$line'"
cmp -s "$work/before.txt" "$work/after.txt" || fail "power-off wrote files although nothing changed"

# Model 0 falls back to model 1: Ch1 follows the aileron one to one and,
# unlike the defaults file, Ch5 carries the flight-mode switch.
line=$(run 'current_model=0\n[telemetry]\ntemp=farenheit\n')
[ "$(ch "$line" 1)" = 4000 ] && [ "$(ch "$line" 5)" = -10000 ] || fail "current_model=0: channels are '$line', not model 1's"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the fallback to model 1 counts as a change and was written"

[ "$failures" = 0 ] && echo "tx start-up: all checks passed"
exit "$failures"
