// Stand-ins for functions of modules that are not in the tree yet.
#include "placeholders_sound.h"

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
