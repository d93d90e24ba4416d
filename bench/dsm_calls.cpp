// Runs the DSM packet callback a given number of times, for an instruction
// count under callgrind: two runs with different counts give the cost of
// one call without the start-up.
//   velmora_dsm_calls N
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/dsm2_cyrf6936.h"
#include "protocol/protocol.h"
#include "quiet_start.h"
#include "target.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_DSMX;
    Model.num_channels = 12;  // both packets
    Model.proto_opts[0] = 1;  // with the telemetry window
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    DSM2_Cmds(PROTOCMD_INIT);
    CLOCK_StopTimer();  // the calls below are the callback's only calls
    return run_calls(DSM2_RunCallback, 0, calls);
}
