#pragma once
// Test hooks of the board-side placeholders in placeholders_inputs.cpp.
#include "types.h"

struct SoundCall {
    char kind;      // 'F' SOUND_SetFrequency, 'S' SOUND_Start, 'W' without vibrating, 'T' SOUND_Stop
    unsigned a, b;  // F: frequency, volume; S/W: msec
    u16 (*cb)(void);
};

#define MAX_SOUND_CALLS 256
// Calls recorded since the last clear; calls beyond MAX_SOUND_CALLS are counted but not kept.
unsigned PLACEHOLDER_SoundCallCount(void);
const struct SoundCall* PLACEHOLDER_SoundCalls(void);
void PLACEHOLDER_ClearSoundCalls(void);
// What CLOCK_IsTickContext reports.
void PLACEHOLDER_SetTickContext(int on);
