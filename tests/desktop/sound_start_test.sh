#!/usr/bin/env bash
# The window's sound start says what it found in one line of its own and
# nothing from the audio libraries, with a recording device and with no
# audio set up at all (on a machine without a sound card: silence). A
# plain `kill` while the sound is still starting ends it as the power key
# does, and leaves nothing behind that would block the next start.
#
# Usage: sound_start_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo
start_xvfb

# check_run NAME: the run's console holds exactly one sound line and none
# of the libraries' own (ALSA, JACK).
check_run() {
    local lines
    lines=$(grep -c '^sound: ' "$run/console.txt")
    [ "$lines" = 1 ] || fail "$1: $lines sound lines: $(grep '^sound: ' "$run/console.txt")"
    if grep -qi 'ALSA lib\|jack' "$run/console.txt"; then
        fail "$1: library chatter: $(grep -i 'ALSA lib\|jack' "$run/console.txt" | head -3)"
    fi
}

new_run bare
mkdir -p "$run/home"
start_velmora bare HOME="$run/home"
power_off bare
check_run bare

new_run device
cat >"$run/.asoundrc" <<CONF
pcm.!default {
    type file
    slave.pcm "null"
    file "$run/out.raw"
    format "raw"
}
CONF
start_velmora device HOME="$run"
power_off device
check_run device
if ! grep -q '^sound: no output device' "$run/console.txt"; then
    grep -q '^sound: .* (ALSA)$' "$run/console.txt" || fail "device: $(grep '^sound: ' "$run/console.txt")"
fi

# Killed as soon as the window shows, ten times over: each ends by itself
# with status 0, and the next start still gets its sound line.
for i in $(seq 10); do
    new_run "kill$i"
    start_velmora "kill$i" HOME="$run"
    kill -TERM "$app_pid"
    wait_exit "kill$i" "after SIGTERM"
done
new_run after
start_velmora after HOME="$run"
power_off after
check_run after

echo "sound start: 13 runs passed"
