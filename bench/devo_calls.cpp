// Runs the DEVO packet callback a given number of times past binding, for
// an instruction count under callgrind: two runs with different counts
// give the cost of one call without the start-up.
//   velmora_devo_calls N
#include <cstdlib>

#include "devo_setup.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    start_devo(0, 8);
    return run_calls(DEVO_RunCallback, 1000, calls);  // through binding into the bound cycle
}
