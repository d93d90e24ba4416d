#pragma once
// Which sound events the firmware asked for, as the timer and telemetry
// tests see them. One place to follow however MUSIC_Play is provided.
#include "music.h"

// Around each test that counts events: sets up what the counting needs
// and clears the counts; End undoes the setup.
void MusicLog_Begin(void);
void MusicLog_End(void);
void MusicLog_Clear(void);
// Requests for `music` since the last clear.
unsigned MusicLog_Count(enum Music music);
// All requests since the last clear.
unsigned MusicLog_Total(void);
