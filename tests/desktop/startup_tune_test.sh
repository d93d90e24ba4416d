#!/usr/bin/env bash
# The real emulator's sounds end to end: start-up plays the start-up tune
# through PortAudio (into an ALSA "file" device in a private HOME), and
# without media/sound.ini it says so on the console and runs on silently
# until the power key.
#
# Usage: startup_tune_test.sh BUILD_DIR
. "$(dirname "$0")/xvfb_lib.sh" "$1" Xvfb xdotool xwininfo python3
start_xvfb

# run_app NAME [FILE_TO_REMOVE]: velmora in a fresh copy of the file system
# with its own recording device; stops it with the power key after the
# start-up tune had time to end. Leaves the recording in $run/out.raw.
run_app() {
    new_run "$1"
    [ -n "${2:-}" ] && rm -f "$fsroot/$2"
    cat >"$run/.asoundrc" <<CONF
pcm.!default {
    type file
    slave.pcm "null"
    file "$run/out.raw"
    format "raw"
}
CONF
    start_velmora "$1" HOME="$run"
    # Every shipped tune is at most 2 s long.
    sleep 3
    kill -0 "$app_pid" 2>/dev/null || fail "$1: velmora ended before the power key"
    power_off "$1"
}

# Frames of sound (|sample| above 0.001) in a float32 stereo recording.
loud_frames() {
    [ -f "$1" ] || { echo 0; return; }
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
n = len(data) // 8
left = struct.unpack("<%df" % (2 * n), data[: n * 8])[0::2]
print(sum(1 for v in left if abs(v) > 1e-3))
PY
}

run_app tune
if grep -q 'Disabling sound\|No default output device\|Sound Failed' "$run/console.txt"; then
    echo "SKIP: PortAudio opened no ALSA output here:"
    grep -v '^ALSA lib' "$run/console.txt" | tail -5
    exit 0
fi
loud=$(loud_frames "$run/out.raw")
# The shipped start-up tune lasts several hundred milliseconds.
[ "$loud" -gt 4410 ] || fail "start-up: only $loud frames of sound recorded"

run_app silent media/sound.ini
grep -q '^ERROR: Could not read media/sound.ini$' "$run/console.txt" \
    || fail "no sound file: the console does not say so"
loud=$(loud_frames "$run/out.raw")
[ "$loud" -eq 0 ] || fail "no sound file: $loud frames of sound recorded"

echo "startup tune: 2 runs passed"
