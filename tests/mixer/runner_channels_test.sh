#!/usr/bin/env bash
# End to end on the headless runner: a model whose only mixer drives Ch1
# from the aileron stick. Two steps of the aileron key move Ch1 by 40 %;
# the same model with Ch1 reversed moves it the other way.
#
# Usage: runner_channels_test.sh BUILD_DIR
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run CHANNEL1_EXTRA: model 1 is replaced by a one-mixer model, whose
# [channel1] section gets the extra lines. Prints the channel line after
# the aileron stick is two steps right.
run() {
    fresh_filesystem
    use_model1 "name=OneMixer\n[radio]\nprotocol=None\nnum_channels=4\n[channel1]\ntemplate=simple\n$1[mixer]\nsrc=AIL\ndest=Ch1\n"
    run_commands 'wait 200' 'print channels' 'key r' 'key r' 'wait 10' 'print channels' 'quit' | grep '^channels:'
}

out=$(run '')
before=$(head -1 <<<"$out")
after=$(tail -1 <<<"$out")
[ "$(ch "$before" 1)" = 0 ] || fail "Ch1 is not centred at start: '$before'"
[ "$(ch "$after" 1)" = 4000 ] || fail "Ch1 does not follow the aileron: '$after'"
# Only Ch1 has a mixer.
for n in 2 3 4 5 12; do
    [ "$(ch "$after" "$n")" = 0 ] || fail "Ch$n moved without a mixer: '$after'"
done

after=$(run 'reverse=1\n' | tail -1)
[ "$(ch "$after" 1)" = -4000 ] || fail "a reversed Ch1 is not negated: '$after'"

finish "runner channels"
