#pragma once
// Backlight dimmer: dims the backlight after a spell without button
// presses and brings it back on the next press.
#include "types.h"

enum AutoDimmerState {
    AUTODIMMER_STOP = 0,   // backlight at the normal level
    AUTODIMMER_START = 1,  // dimmed
};

void AUTODIMMER_Init(void);
// A button was pressed: restart the idle time, undim if dimmed.
void AUTODIMMER_Check(void);
// Called every 100 ms by the main loop: dim once the idle time is over.
void AUTODIMMER_Update(void);
