#!/usr/bin/env bash
# Power-off saves what changed, and only that: one trim step on the right
# vertical trim (Shift+e), then the power key; in a copy of the build's
# file system exactly the current model's file is rewritten, holding the
# new trim value, and nothing else is touched (no transmitter settings
# file appears, no temporary file is left). Then the same through the
# window's close dialog and its "Save && Exit".
#
# Usage: save_on_poweroff_test.sh BUILD_DIR
set -u

build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/velmora
if [ ! -x "$bin" ]; then
    echo "velmora not built"
    exit 0
fi
for tool in Xvfb xdotool xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/deps.sh installs it)"
        exit 1
    fi
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
failed=0

cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if [ "$failed" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "kept $work for inspection"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failed=1
    if [ -f "$work/console.txt" ]; then
        echo "--- console of velmora:"
        tail -n 20 "$work/console.txt"
    fi
    exit 1
}

. "$here/xvfb_lib.sh"
start_xvfb

cp -r "$build/filesystem" "$work/"
fsroot=$work/filesystem/deri7z
[ -f "$fsroot/models/model1.ini" ] || fail "the build ships no models/model1.ini"
[ -f "$fsroot/tx.ini" ] && fail "the build ships a tx.ini; this test needs the defaults"
# Every file with its checksum, to find what power-off wrote.
snapshot() { (cd "$fsroot" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
snapshot >"$work/before.txt"

(cd "$work" && exec env VELMORA_READOUT_LOG="$work/readouts.log" "$bin" >"$work/console.txt" 2>&1) &
app_pid=$!
focus_window start

readout() { grep "^$1 " "$work/readouts.log" 2>/dev/null | tail -n 1 | cut -d' ' -f2- | tr -d ' '; }
readout_is() { [ "$(readout "$1")" = "$2" ]; }
# The first main-loop pass centres the sticks; from then on buttons count.
wait_until 100 readout_is RIGHT_H 0.00% || fail "sticks never centred (RIGHT_H $(readout RIGHT_H))"
readout_is Ch2 0.00% || fail "Ch2 reads $(readout Ch2) before the trim"

# One step up of the right vertical trim: 0.1 % on the elevator, Ch2 in
# stick mode 2.
xdotool key shift+e
wait_until 100 readout_is Ch2 0.10% || fail "Shift+e did not trim Ch2 (it reads $(readout Ch2))"

xdotool key apostrophe
wait_exit poweroff "after the power key"

snapshot >"$work/after.txt"
changed=$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^> [0-9a-f]*  \.\///p')
[ "$changed" = "models/model1.ini" ] || fail "power-off changed: ${changed:-nothing}"
gone=$(diff "$work/before.txt" "$work/after.txt" | sed -n 's/^< [0-9a-f]*  \.\///p')
[ "$gone" = "models/model1.ini" ] || fail "files lost or renamed: $gone"

# The trim value sits in the second trim's section.
trim2=$(awk '/^\[/ {section=$0} section == "[trim2]" && /^value=/' "$fsroot/models/model1.ini")
[ "$trim2" = "value=1,0,0" ] || fail "[trim2] holds '${trim2:-no value line}', not value=1,0,0"
# Everything else of the model is as shipped.
diff <(grep -v '^value=1,0,0$' "$fsroot/models/model1.ini") "$build/filesystem/deri7z/models/model1.ini" >/dev/null \
    || fail "model1.ini changed beyond the trim value"

# --- Closing the window with "Save && Exit" ---------------------------------
app_pid=
(cd "$work" && exec env VELMORA_READOUT_LOG="$work/readouts2.log" "$bin" >"$work/console.txt" 2>&1) &
app_pid=$!
focus_window close
readout() { grep "^$1 " "$work/readouts2.log" 2>/dev/null | tail -n 1 | cut -d' ' -f2- | tr -d ' '; }
wait_until 100 readout_is Ch2 0.10% || fail "the saved trim is not back after a restart (Ch2 $(readout Ch2))"
# Two steps down: -0.1 %.
xdotool key shift+d shift+d
wait_until 100 readout_is Ch2 -0.10% || fail "Shift+d did not trim Ch2 (it reads $(readout Ch2))"
python3 "$here/wm_close.py" "$win" || fail "close: could not ask the window to close"
dialog_up() {
    dialog=$(xdotool search --onlyvisible --maxdepth 1 --class FLTK | grep -vx "$win" | head -n 1)
    [ -n "$dialog" ]
}
wait_until 100 dialog_up || fail "close: no dialog appeared"
eval "$(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {print "dlg_x=" $NF} /Absolute upper-left Y/ {print "dlg_y=" $NF}')"
xdotool mousemove $((dlg_x + 20)) $((dlg_y + 20))
xdotool windowfocus --sync "$dialog" 2>/dev/null
# Escape picks the dialog's first button, "Save && Exit".
xdotool key Escape
wait_exit close "after Save && Exit"
trim2=$(awk '/^\[/ {section=$0} section == "[trim2]" && /^value=/' "$fsroot/models/model1.ini")
[ "$trim2" = "value=-1,0,0" ] || fail "after Save && Exit [trim2] holds '${trim2:-no value line}', not value=-1,0,0"
[ -f "$fsroot/tx.ini" ] && fail "Save && Exit wrote tx.ini although no setting changed"

echo "save on power-off: all checks passed"
