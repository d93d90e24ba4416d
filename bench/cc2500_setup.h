#pragma once
// A started CC2500 protocol for the benchmarks: every channel set, the
// start's console line kept out of the report, and the scheduler stopped,
// since the benchmark makes the callback's calls itself.
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "quiet_start.h"
#include "target.h"

inline void start_cc2500(enum Protocols protocol, ProtoCmdFn cmds, u8 num_channels)
{
    memset(&Model, 0, sizeof(Model));
    Model.protocol = protocol;
    Model.num_channels = num_channels;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    quiet_command(cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();
}
