// Runs the FrSky one-way packet callback a given number of times, bound,
// for an instruction count under callgrind.
//   velmora_frsky1way_calls N
#include <cstdlib>

#include "cc2500_setup.h"
#include "protocol/frsky1way_cc2500.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_cc2500(PROTOCOL_FRSKY1WAY, FRSKY1WAY_Cmds, 4);
    return run_calls(FRSKY1WAY_RunCallback, 100, calls);
}
