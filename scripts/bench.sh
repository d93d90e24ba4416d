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
echo "== screen drawing: a full screen of text (8 lines of 21 characters), the channel editor's curve graph (medians of 5 repetitions)"
"$build/bench/velmora_screen_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || echo "screen benchmark failed"

echo
echo "== one main-page refresh pass, 27 elements, unchanged / all changed (median of 5 repetitions)"
"$build/bench/velmora_page_bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true || echo "main page benchmark failed"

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
per_call "DSM packet callback (DSMX, 12 channels, telemetry on)" "$build/bench/velmora_dsm_calls"
echo
per_call "J6Pro packet callback (past the channel choice)" "$build/bench/velmora_j6pro_calls"
echo
per_call "Frsky packet callback (8 channels, bound, a receive window every fifth call)" "$build/bench/velmora_frsky2way_calls"
echo
per_call "Frsky-V8 packet callback (4 channels, bound)" "$build/bench/velmora_frsky1way_calls"
echo
per_call "Skyartec packet callback (7 channels, past binding)" "$build/bench/velmora_skyartec_calls"
echo
per_call "PPM pulse callback (12 channels, the board printing each train)" "$build/bench/velmora_ppm_calls"
echo
per_call "USB HID report callback (12 channels)" "$build/bench/velmora_usbhid_calls"
echo
per_call "Flysky packet callback (8 channels, fixed ID, WLToys flags)" "$build/bench/velmora_flysky_calls"
echo
per_call "Hubsan packet callback (data states, telemetry on, a packet read at every listening step)" "$build/bench/velmora_hubsan_calls"
echo
per_call "WK2801 packet callback (fixed ID, data and beacons)" "$build/bench/velmora_wk2x01_calls"
echo
per_call "V202 packet callback (one packet each, the chip reporting it sent)" "$build/bench/velmora_v202_calls"
echo
per_call "SLT packet callback (a frame's three packets, a bind packet every 100 frames)" "$build/bench/velmora_slt_calls"
echo
per_call "HiSky packet callback (one of the nine 100 us steps of a packet)" "$build/bench/velmora_hisky_calls"
echo
per_call "H377 packet callback (one of the nine 100 us steps of a packet)" "$build/bench/velmora_h377_calls"
echo
per_call "HM830 packet callback (one data packet each, acknowledged)" "$build/bench/velmora_hm830_calls"
echo
per_call "YD717 packet callback (one data packet each, acknowledged)" "$build/bench/velmora_yd717_calls"
echo
per_call "ESky150 packet callback (one data packet each, the chip reporting it sent)" "$build/bench/velmora_esky150_calls"
echo
per_call "ESky packet callback (one data packet each, the chip reporting it sent)" "$build/bench/velmora_esky_calls"
echo
per_call "CFlie packet callback (one command packet each, acknowledged, after the search)" "$build/bench/velmora_cflie_calls"
echo
per_call "KN packet callback (a slot of the hop cycle: four packets and one empty slot per channel)" "$build/bench/velmora_kn_calls"
echo
per_call "TESTRF packet callback on the CYRF6936 (power every 256 packets)" "$build/bench/velmora_testrf_cyrf6936_calls"
echo
per_call "TESTRF packet callback on the A7105 (power every 256 packets)" "$build/bench/velmora_testrf_a7105_calls"
echo
per_call "TESTRF packet callback on the CC2500 (power every 256 packets)" "$build/bench/velmora_testrf_cc2500_calls"
echo
per_call "TESTRF packet callback on the nRF24L01 (power every 256 packets)" "$build/bench/velmora_testrf_nrf24l01_calls"

echo
echo "== start-up time and idle CPU of build/velmora"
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
# Start to the window on screen, the best of 5: what a user waits for.
if command -v xdotool >/dev/null 2>&1; then
    best=
    for _ in 1 2 3 4 5; do
        t0=$(date +%s%N)
        (cd "$build" && DISPLAY=$display exec ./velmora >/dev/null 2>&1) &
        pid=$!
        until DISPLAY=$display xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.005
        done
        ms=$(( ($(date +%s%N) - t0) / 1000000 ))
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        [ -z "$best" ] || [ "$ms" -lt "$best" ] && best=$ms
    done
    echo "start to window shown: $best ms (best of 5)"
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
# The idle main loop wakes every 5 ms by design; what one such wake-up
# costs depends on the machine (a virtual machine's are dear).
"$build/bench/velmora_wakeup_floor"
