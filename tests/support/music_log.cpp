// Reads the counts of the MUSIC_Play stand-in.
#include "support/music_log.h"

#include "placeholders_sound.h"

void MusicLog_Begin(void) { MusicLog_Clear(); }

void MusicLog_End(void) {}

void MusicLog_Clear(void) { PLACEHOLDER_MusicClear(); }

unsigned MusicLog_Count(enum Music music) { return PLACEHOLDER_MusicCount(music); }

unsigned MusicLog_Total(void) { return PLACEHOLDER_MusicTotal(); }
