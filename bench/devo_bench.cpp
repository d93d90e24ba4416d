// Cost of one call of the DEVO packet callback on the emulated bus, where
// every transmit times out after its 21 status reads. The calls alternate
// between building and loading a packet and waiting for its completion,
// so the figure is the mean of the two; the bench runs well past binding.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/devo_cyrf6936.h"
#include "protocol/protocol.h"
#include "target.h"

static void start_devo(s16 telemetry_option, u8 num_channels)
{
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_DEVO;
    Model.num_channels = num_channels;
    Model.proto_opts[0] = telemetry_option;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        Channels[c] = (s16)(c * 1700 - 9000);
        Model.limits[c].flags = CH_FAILSAFE_EN;
        Model.limits[c].failsafe = (s8)(c * 9 - 50);
    }
    // The start announces its channels on the console; keep the report clean.
    fflush(stdout);
    const int console = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    DEVO_Cmds(PROTOCMD_INIT);
    dup2(console, 1);
    close(null_fd);
    close(console);
    CLOCK_StopTimer();  // the bench makes the calls, not the scheduler
}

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
