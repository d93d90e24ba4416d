#!/usr/bin/env bash
# The desktop board's tone output end to end: a 440 Hz beep of 100 ms
# through PortAudio into an ALSA "file" device (set up as the default
# device in a private HOME), then the recorded samples are checked for
# the tone's period (100 samples at 44100 Hz) and length (4410 frames).
#
# Usage: sound_capture_test.sh BUILD_DIR
# Skips (exit 0) when the helper is not built or no ALSA output opens.
set -u

build=$(cd "${1:?build directory}" && pwd)
tool=$build/tests/desktop/sound_tone_tool
if [ ! -x "$tool" ]; then
    echo "SKIP: sound_tone_tool is not built (plain build only)"
    exit 0
fi
if ! command -v python3 >/dev/null; then
    echo "FAIL: python3 is missing (scripts/deps.sh installs it)"
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The null device takes samples as fast as they come; the file plugin
# copies them, as the stream's float32 stereo frames, into out.raw.
cat >"$work/.asoundrc" <<CONF
pcm.!default {
    type file
    slave.pcm "null"
    file "$work/out.raw"
    format "raw"
}
CONF

HOME=$work timeout 30 "$tool" 440 100 >"$work/tool.log" 2>&1
rc=$?
if [ $rc -eq 77 ]; then
    echo "SKIP: PortAudio opened no ALSA output here:"
    grep -v '^ALSA lib' "$work/tool.log" | tail -5
    exit 0
fi
if [ $rc -ne 0 ]; then
    echo "FAIL: sound_tone_tool exited with $rc"
    tail -20 "$work/tool.log"
    exit 1
fi
if [ ! -s "$work/out.raw" ]; then
    echo "FAIL: the stream ran but the file device recorded nothing"
    exit 1
fi

python3 - "$work/out.raw" <<'PY'
import struct, sys

data = open(sys.argv[1], "rb").read()
frames = len(data) // 8
samples = struct.unpack("<%df" % (2 * frames), data[: frames * 8])
left, right = samples[0::2], samples[1::2]
fail = []

if left != right:
    first = next(i for i in range(frames) if left[i] != right[i])
    fail.append("left and right differ first at frame %d" % first)

# PortAudio and ALSA pad with silence before and after the tone, so the
# tone is found by its samples. Its first frame is phase 0 of the sine,
# itself 0, hence the +1 before the first loud frame.
loud = [i for i, v in enumerate(left) if abs(v) > 1e-3]
if not loud:
    print("FAIL: %d frames recorded, all silent" % frames)
    sys.exit(1)
start, end = loud[0] - 1, loud[-1]
length = end - start + 1
# Up to a sample's worth either way: the last period may end on a zero.
if abs(length - 4410) > 1:
    fail.append("tone lasts %d frames, expected 4410" % length)

rising = [i for i in range(start + 1, end + 1) if left[i - 1] <= 0.0 < left[i]]
periods = sorted(set(b - a for a, b in zip(rising, rising[1:])))
if periods != [100]:
    fail.append("periods between rising zero crossings: %s, expected [100]" % periods[:10])
peak = max(abs(v) for v in left)
if not 0.95 < peak <= 1.0:
    fail.append("peak %.3f, expected full volume" % peak)

if fail:
    print("FAIL: " + "; ".join(fail))
    sys.exit(1)
print("ok: %d frames of 440 Hz (%d periods of 100 samples) in %d recorded" %
      (length, len(rising) - 1, frames))
PY
