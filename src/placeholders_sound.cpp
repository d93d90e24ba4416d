// Stand-ins for functions of modules that are not in the tree yet.
#include "placeholders_sound.h"
#include "mixer.h"

#define NUM_SOURCE_VALUES 45

// placeholder until music lands: counts the requests instead of playing.
static unsigned music_played[MUSIC_TOTAL];

void MUSIC_Play(enum Music music)
{
    if ((unsigned)music < MUSIC_TOTAL)
        music_played[music]++;
}

unsigned PLACEHOLDER_MusicCount(enum Music music)
{
    return (unsigned)music < MUSIC_TOTAL ? music_played[music] : 0;
}

unsigned PLACEHOLDER_MusicTotal(void)
{
    unsigned total = 0;
    for (unsigned n : music_played)
        total += n;
    return total;
}

void PLACEHOLDER_MusicClear(void)
{
    for (unsigned& n : music_played)
        n = 0;
}

// placeholder until mixer lands: the working values, written by whoever
// needs them (tests), never computed.
static volatile s16 raw[NUM_SOURCE_VALUES];

volatile s16* MIXER_GetInputs(void) { return raw; }

// placeholder until mixer lands: a channel reads as its mixed value; no
// trims, no limits, no safety switches.
s16 MIXER_GetChannel(unsigned channel, enum LimitMask flags)
{
    (void)flags;
    return channel + 15 < NUM_SOURCE_VALUES ? raw[channel + 15] : 0;
}
