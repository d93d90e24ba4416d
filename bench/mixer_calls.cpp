// Runs MIXER_CalcChannels a given number of times on the heavy model, for
// an instruction count under callgrind: two runs with different counts
// give the cost of one call without the start-up.
//   velmora_mixer_calls N
#include <cstdio>
#include <cstdlib>

#include "heavy_model.h"

int main(int argc, char** argv)
{
    const long calls = argc > 1 ? strtol(argv[1], nullptr, 10) : 1000;
    BENCH_LoadHeavyModel();
    for (long i = 0; i < calls; i++)
        MIXER_CalcChannels();
    printf("%ld calls, Channels[0] = %d\n", calls, Channels[0]);
    return 0;
}
