// Runs the Flysky packet callback a given number of times with a fixed ID
// (no binding), for an instruction count under callgrind: two runs with
// different counts give the cost of one call without the start-up.
//   velmora_flysky_calls N
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/flysky_a7105.h"
#include "quiet_start.h"
#include "target.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_FLYSKY;
    Model.num_channels = 8;
    Model.fixed_id = 0x12345;
    Model.proto_opts[0] = 1;  // the WLToys flags as well
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        Channels[c] = (s16)(c * 1700 - 9000);
    quiet_command(FLYSKY_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();
    return run_calls(FLYSKY_RunCallback, 0, calls);
}
