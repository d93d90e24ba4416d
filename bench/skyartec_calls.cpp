// Runs the Skyartec packet callback a given number of times past its
// 10000 binding cycles, for an instruction count under callgrind.
//   velmora_skyartec_calls N
#include <cstdlib>

#include "cc2500_setup.h"
#include "protocol/skyartec_cc2500.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_cc2500(PROTOCOL_SKYARTEC, SKYARTEC_Cmds, 7);
    return run_calls(SKYARTEC_RunCallback, 12 * 10000, calls);
}
