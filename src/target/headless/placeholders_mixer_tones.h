#pragma once
// The tone calls the stand-ins of placeholders_mixer.cpp received.
#include "types.h"

struct MixerToneCall {
    char kind;   // 'F' SOUND_SetFrequency, 'W' SOUND_StartWithoutVibrating
    unsigned a;  // frequency, or note length in ms
    unsigned b;  // volume, or 1 if a next-note callback was given
};

#define MIXER_TONE_LOG_SIZE 64

unsigned PLACEHOLDER_MixerToneCount(void);
const struct MixerToneCall* PLACEHOLDER_MixerTones(void);
void PLACEHOLDER_MixerClearTones(void);
