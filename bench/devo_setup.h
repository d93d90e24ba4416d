#pragma once
// A started DEVO protocol for the benchmarks: every channel and failsafe
// set, the start's console line kept out of the report, and the scheduler
// stopped, since the benchmark makes the callback's calls itself.
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/devo_cyrf6936.h"
#include "protocol/protocol.h"
#include "quiet_start.h"
#include "target.h"

inline void start_devo(s16 telemetry_option, u8 num_channels)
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
    quiet_command(DEVO_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();
}
