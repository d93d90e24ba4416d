#pragma once
// Flight timer records.
#include "types.h"

#define NUM_TIMERS 4

enum TimerType {
    TIMER_STOPWATCH = 0,
    TIMER_STOPWATCH_PROP,
    TIMER_COUNTDOWN,
    TIMER_COUNTDOWN_PROP,
    TIMER_PERMANENT,
    TIMER_LAST,
};

struct Timer {
    u8 src;        // source with invert bit that runs the timer; 0 = by hand
    u8 resetsrc;   // source with invert bit that resets it; 0 = none
    u16 timer;     // countdown start, seconds
    u32 val;       // permanent timer value, milliseconds
    enum TimerType type;
};
