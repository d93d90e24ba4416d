// Cost of one call of the DEVO packet callback on the emulated bus, where
// every transmit times out after its 21 status reads. The calls alternate
// between building and loading a packet and waiting for its completion,
// so the figure is the mean of the two; the bench runs well past binding.
#include <benchmark/benchmark.h>

#include "devo_setup.h"

static void BM_DevoCallback(benchmark::State& state)
{
    start_devo((s16)state.range(0), (u8)state.range(1));
    for (int i = 0; i < 1000; i++)  // through binding into the bound cycle
        DEVO_RunCallback();
    for (auto _ : state)
        benchmark::DoNotOptimize(DEVO_RunCallback());
    DEVO_Cmds(PROTOCMD_DEINIT);
}
// Telemetry on (0) or off (1); 8 or 12 channels.
BENCHMARK(BM_DevoCallback)->ArgNames({"telem_off", "channels"})->Args({0, 8})->Args({1, 8})->Args({0, 12});
