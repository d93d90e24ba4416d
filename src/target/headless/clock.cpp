// Virtual clock of the headless board.
#include <atomic>

#include "target.h"
#include "headless.h"

// Written by the driver only; read by firmware code on the same thread.
static std::atomic<u32> virtual_ms{0};

u32 CLOCK_getms(void) { return virtual_ms.load(std::memory_order_relaxed); }

void HEADLESS_SetMs(u32 ms) { virtual_ms.store(ms, std::memory_order_relaxed); }

void HEADLESS_AddMs(u32 ms) { virtual_ms.fetch_add(ms, std::memory_order_relaxed); }
