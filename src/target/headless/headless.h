#pragma once
// The headless board: a virtual millisecond clock advanced only by the
// driver, so tests control time exactly.
#include "types.h"

// Set the virtual clock (for tests that start near the 2^32 wrap).
void HEADLESS_SetMs(u32 ms);
// Advance the virtual clock by `ms` without running any tick.
void HEADLESS_AddMs(u32 ms);
