#pragma once
// The tick's scheduler, shared by both boards: the two periodic callbacks
// (mixer every 5 ms, user interface every 100 ms) and the protocol's
// one-shot timer, plus the handshake that keeps the main thread stopped
// while a real tick thread runs them.
#include <atomic>

#include "types.h"

// One 1 ms tick: runs whatever is due. Each due time advances from the
// previous due time, so a late tick loses no period; the following ticks
// catch up at most one run of each callback per tick.
void ALARMhandler(void);

// Forget every callback (start of CLOCK_Init, and between tests).
void SCHED_Reset(void);

// Milliseconds from `now` until the first enabled entry is due: 0 if one
// is due already, `most` if none comes sooner. Ticks before that would
// find nothing to do, so a tick thread may sleep that long.
u32 SCHED_MsUntilDue(u32 now, u32 most);

// ---- The idle main thread running the tick (desktop) ----------------------
// Each wake-up of a thread costs far more than a tick's work, so while the
// main thread sits idle in SCHED_Wait* it sleeps until the next due tick
// and runs it itself; the tick thread is woken only for ticks that fall
// while the main thread is at work. Without a ticker (the headless board,
// the tests' tick threads) the main thread just waits to be woken.
struct SchedIdleTicker {
    // Sleeps while `*word` holds `expected`, at most until the next tick is
    // due; true if that time has come.
    bool (*sleep)(std::atomic<u32>* word, u32 expected);
    // Runs the due tick; called only while no other thread can run one.
    void (*tick)(void);
    // The main thread goes back to work, or armed an entry that may be due
    // sooner than planned: the tick thread must wake at the next due tick.
    void (*busy)(void);
    // The main thread goes idle and holds the tick itself.
    void (*idle)(void);
};
// Installed by the desktop clock before its tick thread starts; nullptr
// removes it.
void SCHED_SetIdleTicker(const SchedIdleTicker* ticker);
// True while the main thread executes firmware (not in SCHED_Wait*).
bool SCHED_MainIsBusy(void);

// ---- Main-thread handshake (real threads) ---------------------------------
// Makes the calling thread the one that SCHED_RunWithMainStopped stops.
void SCHED_InitMainThread(void);
// Runs `fn` on the calling (tick) thread while the main thread executes
// nothing of the firmware: if the main thread sits in SCHED_Wait*, it is
// held there; otherwise it is parked by a signal wherever it is, like an
// interrupt on the transmitter. Wakes an idle main thread whose wait
// condition `fn` has made true.
void SCHED_RunWithMainStopped(void (*fn)(void));
// Main thread: idle until a bit of `mask` is set in priority_ready.
void SCHED_WaitPriority(u8 mask);
// Main thread: idle until CLOCK_getms() has reached `ms`.
void SCHED_WaitUntil(u32 ms);
// Block / unblock the park signal in the calling thread. Threads other
// than the main one must never take it: block it around creating a
// thread from the main thread, or at the start of the new thread.
void SCHED_BlockParkSignal(void);
void SCHED_UnblockParkSignal(void);
