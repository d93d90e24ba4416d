#pragma once
// Runs a protocol command with the console sent to /dev/null, so what a
// start prints stays out of a benchmark's report.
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
