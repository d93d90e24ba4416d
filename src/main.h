#pragma once
// Start-up, the main loop and the flags by which the tick drives it.
#include <atomic>

#include "types.h"

// Bit MEDIUM_PRIORITY: set after every channel computation (every 5 ms);
// bit LOW_PRIORITY: set every 100 ms, user-interface work is due. Set by
// the tick, cleared by the main loop, both with atomic bit operations so
// that neither side loses a bit the other has just set.
extern std::atomic<u8> priority_ready;

// Clears the bits of `mask` in priority_ready in one atomic step and
// returns which of them were set.
u8 MAIN_ClearPriority(u8 mask);

void Init(void);
void medium_priority_cb(void);
void EventLoop(void);
void TOUCH_Handler(void);

// The whole firmware: start-up, then the main loop; ends only through
// PWR_Shutdown or the host's exit.
[[noreturn]] void VELMORA_Main(void);
