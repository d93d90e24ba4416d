// Runs the radio test's packet callback a given number of times on one
// chip, for an instruction count under callgrind; the power refresh of
// every 256th packet is part of the average.
//   velmora_testrf_<chip>_calls N
// The chip is chosen when building: TESTRF_BENCH_RADIO is CYRF6936,
// A7105, CC2500 or NRF24L01.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "protocol/testrf.h"
#include "quiet_start.h"
#include "target.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_TESTRF;
    Model.proto_opts[0] = TESTRF_BENCH_RADIO;
    Model.proto_opts[1] = TXPOWER_150mW;
    Model.proto_opts[2] = 42;
    Model.proto_opts[3] = 5;
    Transmitter.module_enable[TESTRF_BENCH_RADIO].port = 0xAAAAAAAA;
    quiet_command(TESTRF_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();  // the calls below are made here, not by the scheduler
    unsigned long delays = 0;
    for (long i = 0; i < calls; i++)
        delays += TESTRF_RunCallback();
    printf("%ld calls, %lu us of delays\n", calls, delays);
    return 0;
}
