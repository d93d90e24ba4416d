#pragma once
// What the callback programs share: a protocol command run with the
// console sent to /dev/null, so what a start prints stays out of a
// benchmark's report, and the loop of callback calls.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "protocol/protocol.h"

inline void quiet_command(ProtoCmdFn cmds, enum ProtoCmds cmd)
{
    fflush(stdout);
    const int console = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    cmds(cmd);
    dup2(console, 1);
    close(null_fd);
    close(console);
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
