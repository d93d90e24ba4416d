#!/usr/bin/env bash
# The advanced mixer pages through the headless runner, as a pilot uses
# them: keys in, channel values and the saved model file out.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
here=$(cd "$(dirname "$0")" && pwd)

model='name=Bench\nmixermode=Advanced\ntype=plane\n[radio]\nprotocol=None\nnum_channels=6\n
[channel1]\ntemplate=simple\n[mixer]\nsrc=AIL\ndest=Ch1\ncurvetype=5point\npoints=-100,-50,0,50,100\n
[channel2]\ntemplate=simple\n[mixer]\nsrc=ELE\ndest=Ch2\n'

# From power-on to the "Mixer" page: splash, main page, main menu, model
# menu, its second row.
to_mixer='wait 300
tap Enter
wait 300
tap Enter
tap Enter
tap Down
tap Enter
wait 200'
rep() { for _ in $(seq "$2"); do echo "$1"; done; }
# The channel lines of a run, in order.
channels() { grep '^channels:' "$work/out" | sed -n "${1}p"; }
expect_ch() {  # LINE_NO CHANNEL VALUE WHAT
    local got
    got=$(ch "$(channels "$1")" "$2")
    [ "$got" = "$3" ] || fail "$4: Ch$2 is ${got:-missing}, $3 expected ($(channels "$1"))"
}

# --- A Simple mixer AIL -> Ch5 at 50 %, saved, and the file after power-off --
fresh_filesystem
use_model1 "$model"
{
    echo "$to_mixer"
    rep 'tap Down' 9       # Ch5's template
    echo 'tap Enter'
    echo 'tap Right'       # Simple
    rep 'tap Down' 2       # Src
    echo 'tap Right'       # AIL
    rep 'tap Down' 2       # Scale
    rep 'tap Left' 50
    rep 'tap Up' 3         # Save
    echo 'tap Enter'
    echo 'input AIL 10000'
    echo 'wait 20'
    echo 'print channels'
    echo 'input AIL -6000'
    echo 'wait 20'
    echo 'print channels'
    echo 'print page'
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
expect_ch 1 5 5000 "Simple at 50 %, aileron full"
expect_ch 2 5 -3000 "Simple at 50 %, aileron -60 %"
grep -qx 'page: Mixer dialog: 0' "$work/out" || fail "Save did not return to the list: $(grep '^page' "$work/out")"
sed -n '/^\[channel5\]/,/^$/p' "$fs/models/model1.ini" >"$work/channel5.ini"
diff -u "$here/advanced/expected/simple_ch5.ini" "$work/channel5.ini" || fail "the saved Ch5 differs"

# --- The same channel as Expo & D/R with a rate on FMODE1 ------------------------
# High rate linear at 50 %, the mid rate unlinked with the absolute-value
# curve: FMODE1 (key z) turns -60 % aileron from -30 % into +60 %.
{
    echo "$to_mixer"
    rep 'tap Down' 9       # Ch5's template
    echo 'tap Enter'
    echo 'tap Right'       # Expo&DR
    rep 'tap Down' 5       # Switch1
    rep 'tap Right' 8      # FMODE1
    echo 'tap Down'        # Mid-Rate: unlink
    echo 'tap Enter'
    echo 'tap Down'        # its curve: EXPO 0 -> ABSVAL
    echo 'tap Left'
    echo 'hold Enter 700'  # store, stay
    echo 'tap Exit'
    echo 'input AIL -6000'
    echo 'wait 20'
    echo 'print channels'
    echo 'key z'
    echo 'wait 20'
    echo 'print channels'
    echo 'key z'
    echo 'key z'
    echo 'wait 20'
    echo 'print channels'
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
expect_ch 1 5 -3000 "high rate"
expect_ch 2 5 6000 "mid rate on FMODE1"
expect_ch 3 5 -3000 "back on the high rate"
grep -q '^switch=FMODE1' "$fs/models/model1.ini" || fail "the rate switch was not saved"

# --- Curve editor: point 3 of Ch1's 5-point curve to 40 -----------------------
fresh_filesystem
use_model1 "$model"
{
    echo "$to_mixer"
    echo 'tap Down'        # Ch1's template
    echo 'tap Enter'
    rep 'tap Down' 3       # Curve
    echo 'tap Enter'
    rep 'tap Right' 2      # point 3
    echo 'tap Down'
    rep 'tap Right' 40
    rep 'tap Up' 5         # the curve editor's Save
    echo 'tap Enter'
    echo 'hold Enter 700'
    for x in -10000 -5000 -2500 0 2500 5000 10000; do
        echo "input AIL $x"
        echo 'wait 20'
        echo 'print channels'
    done
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
i=0
for y in -10000 -5000 -500 4000 4500 5000 10000; do
    i=$((i + 1))
    expect_ch "$i" 1 "$y" "the new curve, row $i"
done
grep -qx 'points=-100,-50,40,50,100' "$fs/models/model1.ini" || fail "the moved point was not saved"

# --- Limits editor: reverse, limits and subtrim, then Revert -------------------
fresh_filesystem
use_model1 "$model"
before=$(snapshot)
{
    echo "$to_mixer"
    rep 'tap Down' 2       # Ch2's name
    echo 'tap Enter'
    echo 'input RIGHT_V 8000'
    echo 'tap Right'       # Reversed
    echo 'wait 20'
    echo 'print channels'
    rep 'tap Down' 4       # Min Limit
    rep 'tap Right' 80
    echo 'tap Down'        # Max Limit
    rep 'tap Left' 80
    rep 'tap Down' 3       # Subtrim
    rep 'tap Right' 10
    echo 'wait 20'
    echo 'print channels'
    rep 'tap Down' 2       # past Speed: Revert
    echo 'tap Enter'
    echo 'wait 20'
    echo 'print channels'
    echo 'tap Exit'
    echo 'print page'
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
expect_ch 1 2 -8000 "reversed at once"
expect_ch 2 2 -7000 "reversed, subtrim +1 %, Min -70 %"
expect_ch 3 2 8000 "after Revert"
[ "$(snapshot)" = "$before" ] || fail "power-off after Revert wrote the file system"

# --- Channel reorder: Ch1 and Ch2 swap -----------------------------------------
fresh_filesystem
use_model1 "$model"
{
    echo "$to_mixer"
    echo 'hold Right 700'
    echo 'tap Down'        # Dn: the first entry goes down
    echo 'tap Enter'
    rep 'tap Down' 3       # Save
    echo 'tap Enter'
    echo 'input AIL 10000'
    echo 'input RIGHT_V 3000'
    echo 'wait 20'
    echo 'print channels'
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
expect_ch 1 1 3000 "Ch1 after the swap follows the elevator"
expect_ch 1 2 10000 "Ch2 after the swap follows the aileron (its 5-point curve)"
# The two channels' sections, up to the next section of another kind.
awk '/^\[/ { keep = ($0 ~ /^\[(channel[12]|mixer)\]$/) } keep' "$fs/models/model1.ini" >"$work/swapped.ini"
diff -u "$here/advanced/expected/swapped.ini" "$work/swapped.ini" || fail "the swapped channels in the file differ"

# --- A full mixer table: the store is refused, the editor stays ---------------
fresh_filesystem
# Ch6 gets the 86 slots left; a channel without a template keeps no mixers.
full="$model[channel6]\ntemplate=complex\n"
for i in $(seq 86); do full="$full[mixer]\nsrc=RUD\ndest=Ch6\n"; done
use_model1 "$full"
{
    echo "$to_mixer"
    rep 'tap Down' 9       # Ch5's template
    echo 'tap Enter'
    echo 'tap Right'       # Simple
    rep 'tap Down' 2
    echo 'tap Right'       # AIL
    echo 'hold Enter 700'
    echo 'print page'
    echo "lcd $work/noroom.pbm"
    echo 'tap Enter'       # Ok
    echo 'print page'
    echo 'tap Exit'
    echo "key '"
    echo 'wait 200'
} | (cd "$work" && "$build/velmora-headless" >"$work/out" 2>&1)
grep -q '^Need 1 free mixers, but only 0 are available' "$work/out" || fail "no console line for the full table"
[ "$(grep '^page' "$work/out" | head -1)" = 'page: Mixer dialog: 1' ] || fail "no dialog for the full table"
[ "$(grep '^page' "$work/out" | sed -n 2p)" = 'page: Mixer dialog: 0' ] || fail "the dialog did not close"
grep -q '^dest=Ch5' "$fs/models/model1.ini" && fail "a refused mixer reached the file"

finish mixer_runner
