#pragma once
// The headless board's buzzer plays nothing; it keeps the last calls it
// received so tests can see which tones the firmware asked for.
#include "types.h"

enum HeadlessSoundCall {
    HSOUND_INIT = 0,
    HSOUND_SET_FREQUENCY,
    HSOUND_START,
    HSOUND_START_WITHOUT_VIBRATING,
    HSOUND_STOP,
};

struct HeadlessSoundEvent {
    enum HeadlessSoundCall call;
    u32 ms;                      // virtual clock at the call
    unsigned freq;               // SET_FREQUENCY
    unsigned volume;             // SET_FREQUENCY
    unsigned msec;               // START*, note length
    u16 (*next_note_cb)(void);   // START*
};

#define HEADLESS_SOUND_LOG_SIZE 64

// Calls received since the last clear (may exceed what the log keeps).
unsigned HEADLESS_SoundCount(void);
// The i-th kept call, oldest first; null past the end. The log keeps the
// most recent HEADLESS_SOUND_LOG_SIZE calls.
const struct HeadlessSoundEvent* HEADLESS_SoundEvent(unsigned i);
void HEADLESS_SoundClear(void);
