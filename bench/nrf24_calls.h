#pragma once
// The driver of the nRF24L01 callback programs (nrf24_calls.cpp,
// nrf24_acked_calls.cpp): the protocol started on a 6-channel model, then
// its packet callback run past the set-up and any binding, and then the
// number of times the command line asks for. The bus answers as a chip
// that reports every packet sent. The including file names the protocol:
// BENCH_CMDS, BENCH_CALLBACK and BENCH_PROTOCOL.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "radio.h"
#include "target.h"

// Status reads: a BK2421 that has sent the packet.
static u8 sent_status(int, unsigned pos, u8 out, void*) { return pos == 0 ? 0xAE : (out == 0xFF ? 0xAE : out); }

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = BENCH_PROTOCOL;
    Model.num_channels = 6;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    EMU_SpiAnswer(sent_status, nullptr);
    // The start and the callbacks print; keep the report clean.
    fflush(stdout);
    const int console = dup(1);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    BENCH_CMDS(PROTOCMD_INIT);
    CLOCK_StopTimer();  // the calls below are made here, not by the scheduler
    for (int i = 0; i < 1000; i++)  // past the set-up and any binding
        BENCH_CALLBACK();
    unsigned long delays = 0;
    for (long i = 0; i < calls; i++)
        delays += BENCH_CALLBACK();
    dup2(console, 1);
    close(null_fd);
    close(console);
    printf("%ld calls, %lu us of delays\n", calls, delays);
    return 0;
}
