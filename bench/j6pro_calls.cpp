// Runs the J6Pro packet callback a given number of times past the channel
// choice, for an instruction count under callgrind: two runs with
// different counts give the cost of one call without the start-up.
//   velmora_j6pro_calls N
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/j6pro_cyrf6936.h"
#include "protocol/protocol.h"
#include "quiet_start.h"
#include "target.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_J6PRO;
    Model.num_channels = 8;
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    J6PRO_Cmds(PROTOCMD_INIT);
    CLOCK_StopTimer();  // the calls below are the callback's only calls
    return run_calls(J6PRO_RunCallback, 1, calls);  // the first call is the channel scan
}
