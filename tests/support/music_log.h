#pragma once
// Which sound events the firmware asked for, as the timer and telemetry
// tests see them: every event gets a one-note tune of its own pitch in a
// scratch media/sound.ini, and the headless board's tone log tells the
// events apart by that pitch.
#include "music.h"

// Switches to a scratch folder holding the tunes and clears the counts.
void MusicLog_Begin(void);
// Back to the folder of before.
void MusicLog_End(void);
void MusicLog_Clear(void);
// Requests for `music` since the last clear.
unsigned MusicLog_Count(enum Music music);
// All requests since the last clear.
unsigned MusicLog_Total(void);
