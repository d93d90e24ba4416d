#!/usr/bin/env bash
# The safety dialog through the headless runner: a model that wants its
# throttle low, started with the throttle stick up, is held back with the
# dialog on the LCD over the splash; bringing the stick down closes it by
# itself, and with the splash's time spent the screen is the main page of
# a model started safe.
set -u
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME [SAFETY_LINE]: the runner in a copy of the file system whose
# first model carries the safety line; its commands on stdin.
run() {
    local dir=$tmp/$1
    mkdir -p "$dir"
    cp -r "$build/filesystem" "$dir/"
    if [ -n "${2:-}" ]; then
        printf '[safety]\n%s\n' "$2" >>"$dir/filesystem/deri7z/models/model1.ini"
    fi
    (cd "$dir" && "$build/velmora-headless" >"$dir/out" 2>"$dir/err")
}
pixels() { sed 1,2d "$1" | tr -d ' \n'; }

# Mode 2: the throttle is the left stick, q raises it and a lowers it; the
# first keys come before the sticks are read at start.
run held "auto=min" <<CMDS
key q
key q
key q
key q
key q
wait 4000
lcd $tmp/held/dialog.pbm
key a
key a
key a
wait 300
lcd $tmp/held/still.pbm
key a
key a
wait 300
lcd $tmp/held/closed.pbm
quit
CMDS
run safe <<CMDS
wait 4600
lcd $tmp/safe/main.pbm
quit
CMDS

grep -qx "Ch3 is 0%," "$tmp/held/out" || fail "no safety dialog for the raised throttle: $(cat "$tmp/held/out")"
grep -qx "safe value = -100%" "$tmp/held/out" || fail "the dialog does not give the safe value"
grep -qx "Ch3 is -60%," "$tmp/held/out" || fail "the dialog does not follow the stick"
[ "$(grep -c "^Ch3 is" "$tmp/held/out")" = 2 ] || fail "the text was told $(grep -c "^Ch3 is" "$tmp/held/out") times, once per change expected"
[ "$(pixels "$tmp/held/dialog.pbm")" != "$(pixels "$tmp/safe/main.pbm")" ] || fail "the dialog is not on the LCD"
[ "$(pixels "$tmp/held/still.pbm")" != "$(pixels "$tmp/safe/main.pbm")" ] || fail "the dialog closed before the throttle was low"
[ "$(pixels "$tmp/held/closed.pbm")" = "$(pixels "$tmp/safe/main.pbm")" ] || fail "with the throttle low the screen is not the main page"
grep -q "Ch3 is" "$tmp/safe/out" && fail "a model started safe showed the dialog"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "safety runner: all checks passed"
