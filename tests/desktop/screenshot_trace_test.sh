#!/usr/bin/env bash
# The window's F12 screenshot and --spi-trace: the picture is the LCD at
# its on-screen size, pixel for pixel what the headless runner's `lcd`
# shows after the same start; each press takes the next free name; the
# trace holds only "spi MODULE MS HEX..." lines, the same transfers the
# runner prints with `spi on`.
#
# Usage: screenshot_trace_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo convert python3
start_xvfb

# Model 1's proportional timer counts from power-on, in real time in the
# window and in virtual time in the runner: both runs make it a stopwatch
# that waits for Right, so the two main pages match.
still_timer() { sed -i 's/^type=stop-prop$/type=stopwatch/' "$1/models/model1.ini"; }

new_run shots
still_timer "$fsroot"
shots=$run/shots
mkdir -p "$shots"
(cd "$shots" && exec "$bin" --filesystem "$run" --spi-trace "$run/trace.txt" >"$run/console.txt" 2>&1) &
app_pid=$!
focus_window shots
# Past the splash: the main page, which stays still.
sleep 6
xdotool key F12
xdotool key F12
wait_until 50 test -s "$shots/velmora-2.png" || fail "two F12: $(ls "$shots")"
power_off shots
grep -qx 'screenshot: velmora-1.png' "$run/console.txt" || fail "first F12 not reported"
grep -qx 'screenshot: velmora-2.png' "$run/console.txt" || fail "second F12 not reported"

# The same start on the headless runner, in a file system of its own.
mkdir -p "$work/headless"
cp -r "$build/filesystem" "$work/headless/"
still_timer "$work/headless/filesystem/deri7z"
printf 'spi on\nwait 6000\nlcd %s\nquit\n' "$work/headless/frame.pbm" |
    "$build/velmora-headless" --filesystem "$work/headless" >"$work/headless/out.txt"

# PNG -> one 0/1 character per LCD pixel (1 = set, the window's black),
# compared with the runner's ASCII PBM.
convert "$shots/velmora-1.png" -sample 128x64! -threshold 50% -compress none pbm:"$work/shot.pbm"
python3 - "$work/shot.pbm" "$work/headless/frame.pbm" "$shots/velmora-1.png" <<'PY' || fail "the screenshot is not the LCD"
import subprocess, sys
def bits(path):
    words = open(path).read().split()
    assert words[0] == "P1" and words[1:3] == ["128", "64"], (path, words[:3])
    return "".join(words[3:])
shot, lcd = bits(sys.argv[1]), bits(sys.argv[2])
size = subprocess.run(["identify", "-format", "%wx%h", sys.argv[3]], capture_output=True, text=True).stdout
if size != "256x128":
    sys.exit("screenshot is %s, not 256x128" % size)
for row in range(64):
    a, b = shot[row * 128:(row + 1) * 128], lcd[row * 128:(row + 1) * 128]
    if a != b:
        sys.exit("row %d differs:\n shot %s\n lcd  %s" % (row, a, b))
PY

# The trace: nothing but transfer lines, and the runner's transfers in the
# same order (the clock differs: the window's runs in real time).
bad=$(grep -cvE '^spi (CYRF6936|A7105|CC2500|NRF24L01) [0-9]+( [0-9A-F]{2})*$' "$run/trace.txt")
[ "$bad" = 0 ] || fail "trace has $bad lines of another form: $(grep -vE '^spi ' "$run/trace.txt" | head -3)"
strip() { awk '{ $3 = ""; print }'; }
grep '^spi ' "$work/headless/out.txt" | head -n 40 | strip >"$work/runner.spi"
head -n 40 "$run/trace.txt" | strip >"$work/window.spi"
[ "$(wc -l <"$work/window.spi")" = 40 ] || fail "trace too short: $(wc -l <"$run/trace.txt") lines"
diff "$work/runner.spi" "$work/window.spi" >/dev/null ||
    fail "trace differs from the runner's: $(diff "$work/runner.spi" "$work/window.spi" | head -4)"

echo "screenshot and trace: all checks passed"
