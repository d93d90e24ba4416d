#!/usr/bin/env bash
# The model setup page and its file list through the headless runner, as a
# pilot would use them:
# - model 1 renamed on the keyboard, its protocol switched away and back,
#   its fixed ID and channel count changed and DEVO's telemetry option
#   turned off: after power-off the file is exactly the expected one;
# - model 3 loaded from the list: the main page is the one of a start with
#   model 3, and power-off leaves current_model=3;
# - model 1 copied to the free slot after the last model: model11.ini is
#   written and is model 1, and the next list offers it;
# - a template applied: the channels follow its mixers, and so does the file;
# - an icon chosen: the file names it.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
fixtures=$(cd "$(dirname "$0")/fixtures" && pwd)
pixels() { sed 1,2d "$1" | tr -d ' \n'; }

# From power-on to the model setup page: past the splash, main menu,
# model menu, first row.
to_setup=("wait 300" "tap Exit" "wait 200" "tap Enter" "tap Enter" "tap Enter" "wait 200")
power_off=("key \\" "wait 500")

# ---- editing model 1 ------------------------------------------------------------
fresh_filesystem
cp "$fixtures/model_setup_before.ini" "$fs/models/model1.ini"
keys=("${to_setup[@]}"
    # Name: " 2" after "Plane": space, then the symbols' 2, then DONE.
    "tap Down" "tap Enter" "tap Up" "tap Right" "tap Enter" "tap Left" "tap Enter"
    "tap Up" "tap Up" "tap Up" "tap Right" "tap Enter" "tap Down" "tap Down" "tap Down" "tap Right" "tap Enter"
    # Protocol: on to WK2801 (built, so no "*"), then back to DEVO.
    "tap Down" "tap Down" "tap Down" "tap Down" "tap Down" "tap Right" "wait 200" "tap Left"
    # Fixed ID: emptied with a long Enter on DEL, then 6 5 4 and DONE.
    "tap Down" "tap Down" "tap Enter" "tap Down" "tap Down" "tap Right" "tap Right" "tap Right" "hold Enter 800"
    "tap Up" "tap Enter" "tap Left" "tap Enter" "tap Left" "tap Enter" "tap Down" "tap Down" "tap Right" "tap Enter"
    # Channels: 8 -> 6.
    "tap Down" "tap Left" "tap Left"
    # The protocol's options: Telemetry Off.
    "tap Up" "tap Up" "tap Up" "tap Enter" "wait 200" "tap Right" "tap Exit"
    "${power_off[@]}")
run_commands "${keys[@]}" >"$work/edit.out" 2>&1
diff -u "$fixtures/model_setup_after.ini" "$fs/models/model1.ini" >"$work/edit.diff" ||
    fail "model1.ini after the edits differs from the expected file: $(cat "$work/edit.diff")"

# ---- loading model 3 ------------------------------------------------------------
fresh_filesystem
printf 'current_model=3\n' >"$fs/tx.ini"
run_commands "wait 300" "tap Exit" "wait 300" "lcd $work/main3.pbm" "quit" >/dev/null 2>&1
fresh_filesystem
run_commands "wait 300" "tap Exit" "wait 300" "lcd $work/main1.pbm" "quit" >/dev/null 2>&1
[ "$(pixels "$work/main1.pbm")" != "$(pixels "$work/main3.pbm")" ] || fail "models 1 and 3 show the same main page"
run_commands "${to_setup[@]}" "tap Enter" "wait 200" "tap Down" "tap Down" "tap Enter" "wait 200" \
    "print page" "tap Exit" "tap Exit" "tap Exit" "wait 300" "print page" "lcd $work/loaded.pbm" \
    "${power_off[@]}" >"$work/load.out" 2>&1
[ -s "$work/main3.pbm" ] || fail "no main page frame of model 3"
[ "$(pixels "$work/loaded.pbm")" = "$(pixels "$work/main3.pbm")" ] ||
    fail "after loading model 3 the main page is not model 3's"
grep -qx "page: Main page dialog: 0" "$work/load.out" || fail "the load did not end on the main page: $(cat "$work/load.out")"
grep -qx "current_model=3" "$fs/tx.ini" || fail "tx.ini does not hold current_model=3: $(head -1 "$fs/tx.ini")"

# ---- copying model 1 to slot 11 ---------------------------------------------------
fresh_filesystem
[ -e "$fs/models/model11.ini" ] && fail "the file system already has a model 11"
copy=("${to_setup[@]}" "tap Right" "tap Enter" "wait 200")
for i in $(seq 11); do copy+=("tap Down"); done
# The load list now ends with model 11, highlighted as the current model:
# one step up is model 10.
copy+=("tap Enter" "wait 200" "tap Enter" "wait 200" "tap Up" "tap Enter" "wait 200" "quit")
run_commands "${copy[@]}" >"$work/copy.out" 2>&1
if [ -f "$fs/models/model11.ini" ]; then
    cmp -s "$fs/models/model1.ini" "$fs/models/model11.ini" || fail "model11.ini is not a copy of model 1"
else
    fail "copying to slot 11 wrote no models/model11.ini"
fi
grep -qx "current_model=10" "$fs/tx.ini" 2>/dev/null ||
    fail "the next load list did not end with model 11 (tx.ini: $(head -1 "$fs/tx.ini" 2>/dev/null))"

# ---- applying a template ---------------------------------------------------------
fresh_filesystem
# One template only, so the list's first entry is known whatever order
# the folder lists its files in.
find "$fs/template" -type f ! -name vtail.ini -delete
run_commands "${to_setup[@]}" "input AIL 10000" "input ELE 0" "wait 100" "print channels" \
    "tap Right" "tap Right" "tap Enter" "wait 200" "tap Enter" "wait 200" "print channels" \
    "${power_off[@]}" >"$work/template.out" 2>&1
before=$(grep '^channels:' "$work/template.out" | sed -n 1p)
after=$(grep '^channels:' "$work/template.out" | sed -n 2p)
[ -n "$before" ] && [ -n "$after" ] || fail "no channel read-outs: $(cat "$work/template.out")"
# Aileron full: model 1 sends it on Ch1; the V-tail puts the elevator and
# rudder on Ch1 and the aileron on Ch2.
[ "$(ch "$before" 1)" = 10000 ] && [ "$(ch "$before" 2)" = 0 ] || fail "model 1's channels before: $before"
[ "$(ch "$after" 1)" = 0 ] && [ "$(ch "$after" 2)" = 10000 ] || fail "the template's channels: $after"
grep -q "^template=V-tail" "$fs/models/model1.ini" && fail "the template's display name went into the model"
# The V-tail's rudder mixer on Ch1 is in the file now.
grep -A1 -x "src=RUD" "$fs/models/model1.ini" | grep -qx "dest=Ch1" ||
    fail "model1.ini has no rudder mixer on Ch1 after the template"

# ---- choosing an icon -------------------------------------------------------------
fresh_filesystem
find "$fs/modelico" -type f ! -name car.bmp -delete
# Model 1's proportional timer would count between the two frames compared.
still_timer() { sed -i 's/^type=stop-prop$/type=stopwatch/' "$fs/models/model1.ini"; }
still_timer
run_commands "${to_setup[@]}" "tap Down" "tap Down" "tap Enter" "wait 200" "tap Right" "tap Enter" "wait 200" \
    "tap Exit" "tap Exit" "tap Exit" "wait 300" "print page" "lcd $work/icon_chosen.pbm" \
    "${power_off[@]}" >"$work/icon.out" 2>&1
grep -qx "icon=car.bmp" "$fs/models/model1.ini" || fail "model1.ini does not name the chosen icon: $(grep '^icon' "$fs/models/model1.ini")"
# The main page shows it: the same frame as a start with the icon already
# in the file.
grep -qx "page: Main page dialog: 0" "$work/icon.out" || fail "not back on the main page after the icon: $(cat "$work/icon.out")"
cp "$fs/models/model1.ini" "$work/with_icon.ini"
fresh_filesystem
find "$fs/modelico" -type f ! -name car.bmp -delete
cp "$work/with_icon.ini" "$fs/models/model1.ini"
run_commands "wait 300" "tap Exit" "wait 300" "lcd $work/icon_start.pbm" "quit" >/dev/null 2>&1
[ "$(pixels "$work/icon_chosen.pbm")" = "$(pixels "$work/icon_start.pbm")" ] ||
    fail "the main page after choosing the icon is not the one of a start with it"
fresh_filesystem
still_timer
run_commands "wait 300" "tap Exit" "wait 300" "lcd $work/icon_before.pbm" "quit" >/dev/null 2>&1
[ "$(pixels "$work/icon_before.pbm")" != "$(pixels "$work/icon_chosen.pbm")" ] ||
    fail "the main page looks the same with and without the chosen icon"

finish model_setup_runner
