#pragma once
// Which sound events the firmware asked for, as the timer and telemetry
// tests see them. One place to follow however MUSIC_Play is provided.
#include "music.h"

void MusicLog_Clear(void);
// Requests for `music` since the last clear.
unsigned MusicLog_Count(enum Music music);
// All requests since the last clear.
unsigned MusicLog_Total(void);
