#!/usr/bin/env bash
# The headless runner end to end: start-up into the main loop, scripted
# keys, power off, the USB screen and its commands, the clock wrap.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
runner="$build/velmora-headless"
tmp=$work

# run NAME DIR ARGS... < script: stdout to $tmp/NAME.out, stderr to
# $tmp/NAME.err, exit status to $tmp/NAME.rc
run() {
    local name=$1 dir=$2
    shift 2
    (cd "$dir" && "$runner" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err")
    echo $? >"$tmp/$name.rc"
}

expect_rc() {
    local rc
    rc=$(cat "$tmp/$1.rc")
    [ "$rc" = "$2" ] || fail "$1: exit status $rc, expected $2 (stderr: $(head -3 "$tmp/$1.err"))"
}

# The line starting with $2 (the n-th, default the first) of $1's output.
line_of() { grep "^$2" "$tmp/$1.out" | sed -n "${3:-1}p"; }

# --- start-up, sticks placed for the stick mode, a throttle key ------------
run sticks "$build" <<'CMDS'
wait 200
print inputs
key e
key e
wait 10
print inputs
print channels
quit
print clock
CMDS
expect_rc sticks 0
# Stick mode 2: the left vertical stick (input 2) starts low, the others centred.
[ "$(line_of sticks inputs: 1 | cut -d' ' -f2-5)" = "0 -10000 0 0" ] ||
    fail "sticks after start-up: $(line_of sticks inputs: 1)"
[ "$(line_of sticks inputs: 2 | cut -d' ' -f2-5)" = "0 -10000 4000 0" ] ||
    fail "throttle after two e keys: $(line_of sticks inputs: 2)"
[ "$(line_of sticks inputs: 1 | wc -w)" = 15 ] || fail "inputs line has not 14 values"
[ "$(line_of sticks channels: | wc -w)" = 13 ] || fail "channels line has not 12 values"
[ -z "$(line_of sticks clock:)" ] || fail "commands after quit were run"

# --- end of input ends as quit does; unknown commands are skipped -------------
# A relative frame name lands where the runner was started, not in the
# file system start-up moved into.
mkdir -p "$tmp/here"
cp -r "$build/filesystem" "$tmp/here/"
run relative "$tmp/here" <<'CMDS'
wait 300
lcd frame.pbm
CMDS
[ -s "$tmp/here/frame.pbm" ] || fail "lcd frame.pbm: not written beside the script ($(ls "$tmp/here"))"
[ ! -e "$tmp/here/filesystem/deri7z/frame.pbm" ] || fail "lcd frame.pbm: written into the file system"

run eof "$build" <<'CMDS'
# comments and blank lines are not commands

frobnicate 3
wait 150
print clock
CMDS
expect_rc eof 0
grep -q frobnicate "$tmp/eof.err" || fail "unknown command not reported on stderr"
[ "$(wc -l <"$tmp/eof.err")" = 1 ] || fail "eof: stderr: $(cat "$tmp/eof.err")"
[ "$(line_of eof clock:)" = "clock: 150" ] || fail "eof: $(line_of eof clock:)"

# --- the schedule keeps running across the 2^32 wrap ---------------------------
run wrap "$build" --clock-start 4294967000 <<'CMDS'
wait 200
print wakeups
wait 1000
print clock
print wakeups
CMDS
expect_rc wrap 0
before=$(line_of wrap wakeups: 1 | cut -d' ' -f2)
after=$(line_of wrap wakeups: 2 | cut -d' ' -f2)
[ "$(line_of wrap clock:)" = "clock: 904" ] || fail "wrap: $(line_of wrap clock:)"
# One main-loop pass per 5 ms mixer period, wrap or not.
[ -n "$before" ] && [ -n "$after" ] && [ $((after - before)) -eq 200 ] ||
    fail "main-loop passes across the wrap: $before -> $after, expected 200 more"

# --- power switch off in the main loop ends at once (no shutdown tune) -----------
run power "$build" <<'CMDS'
wait 200
key '
wait 5
print clock
CMDS
expect_rc power 0
[ -z "$(line_of power clock:)" ] || fail "still running after the power switch went off"

# --- Enter held at start: the USB screen, no main loop, power off ends it ---------
usb_script() {
    cat <<CMDS
wait 50
print wakeups
lcd $tmp/$1.pbm
key '
wait 20
print clock
CMDS
}
usb_script usb | run usb "$build" --hold enter
expect_rc usb 0
[ "$(line_of usb wakeups:)" = "wakeups: 0" ] || fail "usb: main loop ran: $(line_of usb wakeups:)"
[ -z "$(line_of usb clock:)" ] || fail "usb: power off did not end the process"
if [ -f "$tmp/usb.pbm" ]; then
    [ "$(head -2 "$tmp/usb.pbm" | tr '\n' ' ')" = "P1 128 64 " ] || fail "usb: PBM header"
    [ "$(tail -n +3 "$tmp/usb.pbm" | grep -c '^[01]\{128\}$')" = 64 ] || fail "usb: PBM rows"
else
    fail "usb: no LCD frame written"
fi

# --- no file system below the working directory: the USB screen too ---------------
mkdir "$tmp/empty"
usb_script nofs | run nofs "$tmp/empty"
expect_rc nofs 0
[ "$(line_of nofs wakeups:)" = "wakeups: 0" ] || fail "nofs: main loop ran without a file system"
# Both show the USB logo.
[ "$(tail -n +3 "$tmp/usb.pbm" | tr -cd 1 | wc -c)" -gt 0 ] || fail "usb: the LCD shows nothing"
cmp -s "$tmp/usb.pbm" "$tmp/nofs.pbm" || fail "the USB screen differs without a file system"

# --- the USB screen takes every command: time passes, print and lcd answer -------
# Its waiting loop polls the power switch; each poll is a millisecond of
# the script, and ten minutes pass in virtual time only.
run usbwait "$build" --hold enter <<CMDS
wait 600000
tap Enter
print clock
print page
print wakeups
lcd $tmp/usbwait.pbm
echo still here
quit
print clock
CMDS
expect_rc usbwait 0
[ "$(grep -v '^Brightness:' "$tmp/usbwait.out" | tr '\n' '|')" = "clock: 600100|page: (none) dialog: 0|wakeups: 0|still here|" ] ||
    fail "usb screen answers: $(tr '\n' '|' <"$tmp/usbwait.out")"
cmp -s "$tmp/usb.pbm" "$tmp/usbwait.pbm" || fail "usb screen: lcd after a long wait differs from the USB logo"
[ -s "$tmp/usbwait.err" ] && fail "usb screen refused: $(cat "$tmp/usbwait.err")"

# quit ends the USB screen at once, without a wait before it.
printf 'print clock\nquit\nprint clock\n' | run usbquit "$tmp/empty"
expect_rc usbquit 0
[ "$(grep -c '^clock:' "$tmp/usbquit.out")" = 1 ] || fail "usb quit: $(cat "$tmp/usbquit.out")"

# --- bad arguments ------------------------------------------------------------------
run badarg "$build" --hold NoSuchButton </dev/null
expect_rc badarg 2

finish "headless runner"
