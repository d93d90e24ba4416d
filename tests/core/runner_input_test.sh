#!/usr/bin/env bash
# The runner's `input NAME VALUE`: every raw input by each of its names,
# held at the exact value until a key moves its own stick or switch, read
# by the mixer like a stick position; bad names and values are refused.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
fresh_filesystem

# col LINE N: value N (1-based) of an "inputs:" or "channels:" line.
col() { ch "$1" "$2"; }
# The n-th line starting with $2 in file $1.
nth() { grep "^$2" "$1" | sed -n "${3}p"; }

# --- each name reaches its input, and only that one ------------------------
# NAME INPUT: the firmware's source names, the sticks' read-out labels and
# the column numbers of `print inputs`, in any case and spacing.
names=(
    "AIL 1" "ele 2" "Thr 3" "RUD 4"
    "RIGHT_H 1" "left_v 2" "RIGHT_V 3" "Left_H 4"
    "HOLD0 5" "hold1 6" "FMODE0 7" "FMODE1 8"
    "SW A0 9" "swa1 10" "SW  A2 11" "SW B0 12" "sw b1 13" "SWB2 14"
    "1 1" "14 14"
)
cmds=('wait 300' 'print inputs')
for i in "${!names[@]}"; do
    # A value no stick step or switch gives, different for every case.
    cmds+=("input ${names[$i]% *} $((i * 100 + 37))" 'print inputs')
done
run_commands "${cmds[@]}" quit >"$work/names.out" 2>"$work/names.err"
[ -s "$work/names.err" ] && fail "names: refused: $(cat "$work/names.err")"
prev=$(nth "$work/names.out" inputs: 1)
for i in "${!names[@]}"; do
    name=${names[$i]% *} input=${names[$i]##* }
    line=$(nth "$work/names.out" inputs: $((i + 2)))
    [ "$(col "$line" "$input")" = $((i * 100 + 37)) ] || fail "\"$name\" did not set input $input: $line"
    for n in $(seq 14); do
        [ "$n" = "$input" ] && continue
        [ "$(col "$line" "$n")" = "$(col "$prev" "$n")" ] || fail "\"$name\" changed input $n: $line"
    done
    prev=$line
done

# --- the ends are taken, what lies beyond them and unknown names are not ----
run_commands 'wait 300' 'input THR -10000' 'print inputs' 'input THR 10000' 'print inputs' \
    'input THR 10001' 'input THR -10001' 'input THR 2.5' 'input THR abc' 'input THR' \
    'input FOO 5' 'input 0 5' 'input 15 5' 'input SW C0 5' 'input' 'print inputs' quit \
    >"$work/range.out" 2>"$work/range.err"
[ "$(col "$(nth "$work/range.out" inputs: 1)" 3)" = -10000 ] || fail "input THR -10000 not taken"
[ "$(col "$(nth "$work/range.out" inputs: 2)" 3)" = 10000 ] || fail "input THR 10000 not taken"
[ "$(nth "$work/range.out" inputs: 3)" = "$(nth "$work/range.out" inputs: 2)" ] ||
    fail "a refused input changed the inputs: $(nth "$work/range.out" inputs: 3)"
for bad in "input THR 10001" "input THR -10001" "input THR 2.5" "input THR abc" "input THR" \
    "input FOO 5" "input 0 5" "input 15 5" "input SW C0 5" "input"; do
    grep -qxF "headless: cannot run \"$bad\"" "$work/range.err" || fail "\"$bad\" not reported"
done
[ "$(wc -l <"$work/range.err")" = 10 ] || fail "range: stderr: $(cat "$work/range.err")"

# --- the value stays until a key moves its own control -------------------------
# Stick mode 2: e / d move the right vertical stick (input 3), r the right
# horizontal one (input 1); x moves the HOLD switch (inputs 5, 6), z FMODE.
run_commands 'wait 300' \
    'input THR 3500' 'key r' 'key z' 'wait 1000' 'print inputs' \
    'key e' 'print inputs' \
    'input THR 3500' 'key d' 'print inputs' \
    'input THR -50' 'input THR 9999' 'print inputs' \
    'input THR 10000' 'key e' 'print inputs' \
    'input HOLD1 5000' 'key z' 'print inputs' 'key x' 'print inputs' \
    quit >"$work/stay.out" 2>"$work/stay.err"
line() { nth "$work/stay.out" inputs: "$1"; }
[ "$(col "$(line 1)" 3)" = 3500 ] || fail "other keys or time moved the held input: $(line 1)"
[ "$(col "$(line 1)" 1)" = 2000 ] || fail "r did not move input 1 beside the held one: $(line 1)"
# The stick moves on from the step nearest the value (3500 is nearest 4000).
[ "$(col "$(line 2)" 3)" = 6000 ] || fail "e after 3500: $(line 2)"
[ "$(col "$(line 3)" 3)" = 2000 ] || fail "d after 3500: $(line 3)"
[ "$(col "$(line 4)" 3)" = 9999 ] || fail "a second input did not replace the first: $(line 4)"
[ "$(col "$(line 5)" 3)" = 10000 ] || fail "e at the top end: $(line 5)"
[ "$(col "$(line 6)" 6)" = 5000 ] || fail "z moved HOLD1: $(line 6)"
[ "$(col "$(line 7)" 5) $(col "$(line 7)" 6)" = "-10000 10000" ] ||
    fail "x did not give HOLD back to its switch: $(line 7)"
[ -s "$work/stay.err" ] && fail "stay: $(cat "$work/stay.err")"

# --- the mixer reads the exact value ---------------------------------------------
# Model 1 mixes the aileron one to one onto Ch1.
run_commands 'wait 300' 'input AIL 1234' 'wait 10' 'print channels' 'input AIL -777' 'wait 10' \
    'print channels' quit >"$work/mix.out"
[ "$(col "$(nth "$work/mix.out" channels: 1)" 1)" = 1234 ] || fail "Ch1: $(nth "$work/mix.out" channels: 1)"
[ "$(col "$(nth "$work/mix.out" channels: 2)" 1)" = -777 ] || fail "Ch1: $(nth "$work/mix.out" channels: 2)"

finish "runner input"
