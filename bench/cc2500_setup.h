#pragma once
// A started CC2500 protocol for the benchmarks: every channel set, the
// start's console line kept out of the report, and the scheduler stopped,
// since the benchmark makes the callback's calls itself.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

inline void start_cc2500(enum Protocols protocol, ProtoCmdFn cmds, u8 num_channels)
{
    memset(&Model, 0, sizeof(Model));
    Model.protocol = protocol;
    Model.num_channels = num_channels;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    fflush(stdout);
    const int console = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    cmds(PROTOCMD_INIT);
    dup2(console, 1);
    close(null_fd);
    close(console);
    CLOCK_StopTimer();
}

// Runs `calls` callbacks after `warmup` more, printing the delays they asked for.
inline int run_calls(u16 (*callback)(void), long warmup, long calls)
{
    for (long i = 0; i < warmup; i++)
        callback();
    unsigned long delays = 0;
    for (long i = 0; i < calls; i++)
        delays += callback();
    printf("%ld calls, %lu us of delays\n", calls, delays);
    return 0;
}
