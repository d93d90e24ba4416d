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
    for (int i = 0; i < 1000; i++)  // through binding into the bound cycle
        DEVO_RunCallback();
    unsigned long delays = 0;
    for (long i = 0; i < calls; i++)
        delays += DEVO_RunCallback();
    printf("%ld calls, %lu us of delays\n", calls, delays);
    return 0;
}
