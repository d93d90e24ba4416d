#!/usr/bin/env bash
# Benchmarks: the tick's and the channel computation's cost (Google
# Benchmark, median of repetitions), the headless runner's instruction count
# for one second of virtual time and the instructions of one channel
# computation (callgrind), and the idle CPU of the real emulator under Xvfb.
#   scripts/bench.sh BUILD_DIR
set -u
build=$(cd "${1:-build}" && pwd)

echo "== tick and mixer cost (medians of 5 repetitions)"
"$build/bench/velmora_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || echo "benchmark binary failed"

echo
echo "== a full screen of text, 8 lines of 21 characters (median of 5 repetitions)"
"$build/bench/velmora_screen_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || echo "screen benchmark failed"

echo
echo "== instructions for one second of virtual time (headless runner)"
if command -v valgrind >/dev/null 2>&1; then
    out=$(mktemp -d)
    (cd "$build" && printf 'wait 200\n' | valgrind --tool=callgrind --callgrind-out-file="$out/start.cg" ./velmora-headless >/dev/null 2>"$out/start.log")
    (cd "$build" && printf 'wait 1200\n' | valgrind --tool=callgrind --callgrind-out-file="$out/run.cg" ./velmora-headless >/dev/null 2>"$out/run.log")
    a=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/start.log")
    b=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/run.log")
    if [ -n "$a" ] && [ -n "$b" ]; then
        echo "start-up and 200 ms: $a instructions; 1000 ms more: $((b - a)) instructions"
    else
        echo "callgrind gave no totals (see $out)"
    fi
    rm -rf "$out"
else
    echo "skipped: valgrind is not installed"
fi

echo
# per_call LABEL PROGRAM: the instructions of one call of what PROGRAM N
# repeats N times, from two callgrind runs with different N (the
# difference leaves out the start-up).
per_call() {
    echo "== instructions per $1"
    if ! command -v valgrind >/dev/null 2>&1 || [ ! -x "$2" ]; then
        echo "skipped: valgrind or $2 is missing"
        return
    fi
    local out few=1000 many=11000 a b
    out=$(mktemp -d)
    valgrind --tool=callgrind --callgrind-out-file="$out/few.cg" "$2" $few >/dev/null 2>"$out/few.log"
    valgrind --tool=callgrind --callgrind-out-file="$out/many.cg" "$2" $many >/dev/null 2>"$out/many.log"
    a=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/few.log")
    b=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/many.log")
    if [ -n "$a" ] && [ -n "$b" ]; then
        echo "$(( (b - a) / (many - few) )) instructions per call ($((b - a)) for $((many - few)) calls)"
    else
        echo "callgrind gave no totals (see $out)"
    fi
    rm -rf "$out"
}
per_call "MIXER_CalcChannels (88 smooth 13-point mixers, speed limits, swash 120)" "$build/bench/velmora_mixer_calls"
echo
per_call "DEVO packet callback (8 channels, telemetry on, past binding)" "$build/bench/velmora_devo_calls"
echo
per_call "V202 packet callback (one packet each, the chip reporting it sent)" "$build/bench/velmora_v202_calls"
echo
per_call "SLT packet callback (a frame's three packets, a bind packet every 100 frames)" "$build/bench/velmora_slt_calls"
echo
per_call "HiSky packet callback (one of the nine 100 us steps of a packet)" "$build/bench/velmora_hisky_calls"
echo
per_call "H377 packet callback (one of the nine 100 us steps of a packet)" "$build/bench/velmora_h377_calls"

echo
echo "== idle CPU of build/velmora"
seconds=10
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "skipped: Xvfb is not installed"
    exit 0
fi
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "skipped: Xvfb did not start"
    exit 0
fi
(cd "$build" && DISPLAY=$display exec ./velmora >/dev/null 2>&1) &
emu=$!
sleep 1
if ! kill -0 "$emu" 2>/dev/null; then
    echo "skipped: build/velmora ended at once (no window yet?)"
    kill "$xvfb"
    exit 0
fi
if command -v xwininfo >/dev/null 2>&1 && ! DISPLAY=$display xwininfo -root -children | grep -q '[0-9]x[0-9]'; then
    echo "note: no window is shown yet; measuring the firmware and tick alone"
fi
ticks_per_s=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
start_cpu=$(cpu_of "$emu")
sleep "$seconds"
end_cpu=$(cpu_of "$emu")
kill "$emu" "$xvfb" 2>/dev/null
wait "$emu" 2>/dev/null
wait "$xvfb" 2>/dev/null
used=$((end_cpu - start_cpu))
echo "idle CPU: $used ticks of 1/$ticks_per_s s in $seconds s = $(awk -v u="$used" -v t="$ticks_per_s" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * u / t / s }') % of one core"
