// Runs the FrSky two-way packet callback a given number of times, bound
// and with a receive window (and its made-up telemetry) in every cycle,
// for an instruction count under callgrind.
//   velmora_frsky2way_calls N
#include <cstdlib>

#include "cc2500_setup.h"
#include "protocol/frsky2way_cc2500.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_cc2500(PROTOCOL_FRSKY2WAY, FRSKY2WAY_Cmds, 8);
    return run_calls(FRSKY2WAY_RunCallback, 100, calls);
}
