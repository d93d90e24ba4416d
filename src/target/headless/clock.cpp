// Virtual clock of the headless board.
#include <atomic>

#include "target.h"
#include "headless.h"
#include "options.h"
#include "scheduler.h"

// Written by the driver only; read by firmware code on the same thread
// (and by the tests' tick threads).
static std::atomic<u32> virtual_ms{0};

u32 CLOCK_getms(void) { return virtual_ms.load(std::memory_order_relaxed); }

void HEADLESS_SetMs(u32 ms) { virtual_ms.store(ms, std::memory_order_relaxed); }

void EMU_SetClockStart(u32 ms) { HEADLESS_SetMs(ms); }

void HEADLESS_AddMs(u32 ms) { virtual_ms.fetch_add(ms, std::memory_order_relaxed); }

void HEADLESS_Tick(void)
{
    HEADLESS_AddMs(1);
    ALARMhandler();
}

// Time passes only in the driver's ticks: a delay of the firmware's own
// (a chip's settling time, the USB screen's poll interval) takes none, so
// a waiting loop runs the script at full speed.
void _usleep(u32 usec) { (void)usec; }

// No tick thread: the driver runs every tick itself, between main-loop
// passes.
void CLOCK_Init(void) { SCHED_Reset(); }
