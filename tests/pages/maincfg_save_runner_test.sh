#!/usr/bin/env bash
# "Main page config" edits reach the model file: Box1 gets another timer,
# the bar graph is deleted and quick page 1 becomes the mixer page; the
# power switch saves the model, and its [gui-128x64] section is exactly
# the expected one.
set -u
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
expected="$(cd "$(dirname "$0")/golden" && pwd)/maincfg_saved_gui.ini"
fresh_filesystem
use_model1 'name=Layout\n[gui-128x64]\nSmall-box=40,30,Timer1\nBargraph=96,17,Ch1\nBattery=102,1\n'

# The model menu of an advanced model: Model setup, Mixer, Timers,
# Telemetry config, Trims, Main page config.
out=$(run_commands \
    "wait 5000" \
    "tap Enter" "tap Enter" \
    "tap Down" "tap Down" "tap Down" "tap Down" "tap Down" "tap Enter" \
    "print page" \
    "tap Right" \
    "tap Down" "tap Left" "tap Left" "tap Enter" \
    "tap Down" "tap Right" "tap Right" \
    "lcd $work/config.pbm" \
    "key '" "wait 100" 2>&1)

grep -qx "page: Main page config dialog: 0" <<<"$out" || fail "the menu did not lead to the page: $out"
section=$(sed -n '/^\[gui-128x64\]$/,$p' "$fs/models/model1.ini")
[ "$section" = "$(cat "$expected")" ] || fail "saved section:
$section"
# Nothing after the section either: it is the file's last.
[ "$(tail -c 1 "$fs/models/model1.ini" | od -An -c | tr -d ' ')" = '\n' ] || fail "the file does not end with its line"

finish maincfg_save
