#pragma once
// What the stand-ins of placeholders_sound.cpp record, for the tests of
// the timers and the telemetry alarms.
#include "music.h"

// Number of MUSIC_Play calls for `music` since the last clear.
unsigned PLACEHOLDER_MusicCount(enum Music music);
// Total MUSIC_Play calls since the last clear.
unsigned PLACEHOLDER_MusicTotal(void);
void PLACEHOLDER_MusicClear(void);
