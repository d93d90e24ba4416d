// Runs the WK2x01 packet callback a given number of times on the echoing
// bus, where every transmit times out after its 21 status reads, for an
// instruction count under callgrind (two runs with different counts give
// the cost of one call). The calls alternate between building and loading
// a packet and waiting for its end; the protocol is the first argument's
// (WK2801 with a fixed ID: data and beacons; WK2601 in "6+1", the dearest
// of its modes; WK2401).
//   velmora_wk2x01_calls N [2801|2601|2401]
#include <cstdlib>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/wk2x01.h"
#include "quiet_start.h"
#include "target.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    const long variant = argc > 2 ? strtol(argv[2], nullptr, 10) : 2801;
    memset(&Model, 0, sizeof(Model));
    Model.protocol = variant == 2601 ? PROTOCOL_WK2601 : variant == 2401 ? PROTOCOL_WK2401 : PROTOCOL_WK2801;
    Model.num_channels = 8;
    Model.fixed_id = 0x12345;
    Model.proto_opts[0] = 2;  // WK2601: "6+1"
    Model.tx_power = TXPOWER_150mW;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        Channels[c] = (s16)(c * 1700 - 9000);
        Model.limits[c].flags = CH_FAILSAFE_EN;
        Model.limits[c].failsafe = (s8)(c * 9 - 50);
    }
    quiet_command(WK2x01_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();
    return run_calls(WK2x01_RunCallback, 100, calls);  // past binding
}
