#!/usr/bin/env bash
# A new pilot in the desktop window renames the first model on the
# on-screen keyboard and loads another one from the model setup page:
# main menu, model menu, "Model setup", the name row, " 2" typed after
# "Plane", DONE, then "Load..." and model 3. Each screen is read back from
# the window's LCD and compared pixel for pixel with what the headless
# runner draws after the same keys; after power-off model 1's file has the
# new name and tx.ini names model 3.
#
# Usage: model_setup_test.sh BUILD_DIR
# With MODEL_SETUP_SHOTS=DIR each screen passed is kept there as a PNG.
set -u
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo import convert
start_xvfb

fresh_fs() {
    mkdir -p "$1"
    cp -r "$build/filesystem" "$1/"
    printf 'mode=2\nsplash_delay=10\n' >"$1/filesystem/deri7z/tx.ini"
}

screen_shots=${MODEL_SETUP_SHOTS:-}

key() {
    xdotool key "$1"
    sleep 0.2
}

# The steps, each a list of buttons and the name of the screen after it.
# Buttons are the runner's names; the window takes the keys beside them.
steps=(
    "main:"
    "setup:Enter Enter Enter"
    "keyboard:Down Enter"
    "typed:Up Right Enter Left Enter Up Up Up Right Enter"
    "renamed:Down Down Down Right Enter"
    "load_list:Up Enter"
    "loaded:Down Down Enter"
    "main3:Exit Exit Exit"
)
xkey() {
    case $1 in
    Enter) echo Return ;;
    Exit) echo Escape ;;
    *) echo "$1" ;;
    esac
}

# --- What the headless runner draws after the same buttons --------------
ref=$work/reference
fresh_fs "$ref"
{
    echo "wait 2000"
    for step in "${steps[@]}"; do
        for b in ${step#*:}; do echo "tap $b"; done
        echo "wait 300"
        echo "lcd $ref/${step%%:*}.pbm"
    done
    echo quit
} | "$build/velmora-headless" --filesystem "$ref" >"$ref/console.txt" 2>&1
for step in "${steps[@]}"; do
    [ -s "$ref/${step%%:*}.pbm" ] || fail "the headless runner drew no ${step%%:*} frame"
done

# --- The same in the window --------------------------------------------------
new_run window
printf 'mode=2\nsplash_delay=10\n' >"$fsroot/tx.ini"
start_velmora window
for step in "${steps[@]}"; do
    for b in ${step#*:}; do key "$(xkey "$b")"; done
    expect_screen "${step%%:*}" "$ref/${step%%:*}.pbm"
done
power_off window

grep -qx "name=Plane 2" "$fsroot/models/model1.ini" || fail "model1.ini: $(grep '^name' "$fsroot/models/model1.ini")"
grep -qx "current_model=3" "$fsroot/tx.ini" || fail "tx.ini: $(grep current_model "$fsroot/tx.ini")"
echo "model_setup: all checks passed"
