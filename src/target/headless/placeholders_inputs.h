#pragma once
// Test hooks of the board-side placeholders in placeholders_inputs.cpp.
#include "types.h"

// SOUND_SetFrequency and SOUND_StartWithoutVibrating are recorded by the
// mixer's stand-ins (placeholders_mixer_tones.h); `seq` is how many calls
// that log held when this one came, so the two logs can be merged in order.
struct SoundCall {
    char kind;      // 'S' SOUND_Start, 'T' SOUND_Stop (and 'F' once merged)
    unsigned a, b;  // F: frequency, volume; S: msec
    u16 (*cb)(void);
    unsigned seq;
};

#define MAX_SOUND_CALLS 256
// Calls recorded since the last clear; calls beyond MAX_SOUND_CALLS are counted but not kept.
unsigned PLACEHOLDER_SoundCallCount(void);
const struct SoundCall* PLACEHOLDER_SoundCalls(void);
void PLACEHOLDER_ClearSoundCalls(void);
