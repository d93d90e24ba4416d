#pragma once
// What the stand-ins of placeholders_mixer.cpp saw, for the mixer tests.
#include "buttons.h"

const struct buttonAction* PLACEHOLDER_MixerRegistration(void);
unsigned PLACEHOLDER_MixerInterrupts(void);
void PLACEHOLDER_MixerClearInterrupts(void);
