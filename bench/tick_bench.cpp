// Cost of one tick when nothing is due, alone and with the two ways of
// stopping the main thread around it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "target.h"
#include "main.h"
#include "scheduler.h"

static void arm_far_future(void)
{
    SCHED_Reset();
    // Enabled but not due for a long while: the tick only compares.
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 1000000);
    CLOCK_SetMsecCallback(LOW_PRIORITY, 1000000);
}

static u16 never_called(void) { return 0; }

static void BM_AlarmHandlerNothingDue(benchmark::State& state)
{
    arm_far_future();
    CLOCK_StartTimer(1000000, never_called);
    for (auto _ : state)
        ALARMhandler();
    SCHED_Reset();
}
BENCHMARK(BM_AlarmHandlerNothingDue);

// A stand-in main thread that either computes (so each tick parks it) or
// sits in its idle wait (so each tick takes the handshake path).
struct FakeMain {
    explicit FakeMain(bool idle_wait)
        : idle(idle_wait), thread([this] {
              SCHED_InitMainThread();
              ready.store(true);
              if (idle) {
                  SCHED_WaitPriority(STOP_BIT);
              } else {
                  while (!stop.load()) {
                  }
              }
          })
    {
        while (!ready.load()) {
        }
    }
    ~FakeMain()
    {
        // No tick may run once a computing main thread has gone: it could
        // not be parked any more.
        stop.store(true);
        if (idle) {
            priority_ready.fetch_or(STOP_BIT);
            SCHED_RunWithMainStopped(nothing);
        }
        thread.join();
        priority_ready.store(0);
    }
    static void nothing(void) {}
    static constexpr u8 STOP_BIT = 0x80;
    bool idle;
    std::atomic<bool> ready{false}, stop{false};
    std::thread thread;
};

static void BM_TickMainParked(benchmark::State& state)
{
    arm_far_future();
    FakeMain main_thread(false);
    SCHED_BlockParkSignal();
    for (auto _ : state)
        SCHED_RunWithMainStopped(ALARMhandler);
    SCHED_Reset();
}
BENCHMARK(BM_TickMainParked)->UseRealTime();

static void BM_TickMainIdle(benchmark::State& state)
{
    arm_far_future();
    FakeMain main_thread(true);
    SCHED_BlockParkSignal();
    for (auto _ : state)
        SCHED_RunWithMainStopped(ALARMhandler);
    SCHED_Reset();
}
BENCHMARK(BM_TickMainIdle)->UseRealTime();

BENCHMARK_MAIN();
