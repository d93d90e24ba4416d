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

// Run-time state lives in timer.cpp; everything here runs on the main
// thread (main loop and pages).

// Resets all four timers; after a model load and a permanent-timer reset.
void TIMER_Init(void);
// Back to the start value; proportional timers keep running.
void TIMER_Reset(unsigned timer);
// Toggles a non-proportional timer; proportional timers ignore it.
void TIMER_StartStop(unsigned timer);
// Current value in ms (negative once a countdown has passed zero).
s32 TIMER_GetValue(unsigned timer);
// Sets the value of a permanent timer; other types ignore it.
void TIMER_SetValue(unsigned timer, s32 value);
// The 100 ms step of the main loop: advances the timers and sounds alarms.
void TIMER_Update(void);
// The inactivity alarm check; TIMER_Update calls it when power_alarm is set.
void TIMER_Power(void);
// Milliseconds as "[-]mm:ss", or "[-]hh:mm:ss" from one hour on.
void TIMER_SetString(char* str, s32 time);
// "Timer1" .. "Timer4".
void TIMER_Name(char* str, unsigned timer);
