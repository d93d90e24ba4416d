// Cost of one full channel computation on the heaviest model.
#include <benchmark/benchmark.h>

#include "heavy_model.h"

static void BM_MixerCalcChannelsHeavy(benchmark::State& state)
{
    BENCH_LoadHeavyModel();
    for (auto _ : state) {
        MIXER_CalcChannels();
        benchmark::DoNotOptimize(Channels[0]);
    }
}
BENCHMARK(BM_MixerCalcChannelsHeavy);
