// Runs the PPM pulse callback a given number of times, for an instruction
// count under callgrind. The board's train line goes to /dev/null.
//   velmora_ppm_calls N
#include <cstdlib>

#include "cc2500_setup.h"  // starts any protocol, not only a CC2500 one
#include "protocol/ppmout.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_cc2500(PROTOCOL_PPM, PPMOUT_Cmds, 12);
    return run_calls(PPMOUT_RunCallback, 0, calls);
}
