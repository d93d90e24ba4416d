// The tick on a real thread of its own against the main (test) thread:
// the main thread never runs beside a callback, no priority bit is lost,
// the idle waits wake on time, and printing on both sides cannot deadlock.
// With an idle ticker the waiting main thread runs the ticks itself, and
// still never beside the tick thread's.
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "target.h"
#include "main.h"
#include "headless.h"
#include "scheduler.h"

namespace {

constexpr u8 MEDIUM_BIT = 1u << MEDIUM_PRIORITY;
constexpr u8 LOW_BIT = 1u << LOW_PRIORITY;

// Busy work the compiler cannot drop.
volatile int spin_sink;

// Runs `fn` `ticks` times on a thread of its own, each with the main
// thread stopped, the virtual clock advanced by 1 ms before each.
class TickThread {
public:
    TickThread(void (*fn)(void), int ticks)
        : thread_([fn, ticks, this] {
              SCHED_BlockParkSignal();
              for (int i = 0; (ticks < 0 || i < ticks) && !stop_.load(); i++) {
                  HEADLESS_AddMs(1);
                  SCHED_RunWithMainStopped(fn);
                  // A moment for the main thread to run between ticks, as
                  // the real tick's 1 ms sleep gives it.
                  for (int k = 0; k < 20000; k++)
                      spin_sink = k;
              }
              done_.store(true);
          })
    {
    }
    ~TickThread()
    {
        stop_.store(true);
        thread_.join();
    }
    bool done() const { return done_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class TickThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        SCHED_Reset();
        SCHED_InitMainThread();
        priority_ready.store(0);
        HEADLESS_SetMs(0);
    }
    void TearDown() override
    {
        SCHED_Reset();
        priority_ready.store(0);
    }
};

// Set by the tick side while its callback runs; a second callback that
// finds it set counts as an overlap.
std::atomic<int> callback_running{0};
std::atomic<long> callbacks_overlapping{0};
void marked_callback(void)
{
    if (callback_running.exchange(1))
        callbacks_overlapping.fetch_add(1);
    for (int i = 0; i < 5000; i++)
        spin_sink = i;
    callback_running.store(0);
}

TEST_F(TickThreads, MainThreadNeverRunsBesideACallback)
{
    // Both ways of stopping the main thread: parked while it computes,
    // held while it sits in its idle wait.
    TickThread tick(marked_callback, -1);
    long seen_beside = 0;
    for (int round = 0; round < 300; round++) {
        for (int i = 0; i < 20000; i++)
            seen_beside += callback_running.load();
        SCHED_WaitUntil(CLOCK_getms() + 1);
    }
    EXPECT_EQ(seen_beside, 0);
}

// Tick side of the bit test: alternately sets bit 0 and bit 1 and counts
// each time it turned a clear bit on.
std::atomic<long> raised[2];
std::atomic<int> next_bit{0};
void raise_bit(void)
{
    int b = next_bit.fetch_add(1) & 1;
    if (!(priority_ready.fetch_or((u8)(1u << b)) & (1u << b)))
        raised[b].fetch_add(1);
}

TEST_F(TickThreads, NoPriorityBitIsLost)
{
    raised[0] = raised[1] = 0;
    long taken[2] = {0, 0};
    {
        TickThread tick(raise_bit, 5000);
        // The main loop clears one bit at a time; a tick that sets the other
        // bit in between must survive the clear.
        while (!tick.done()) {
            if (MAIN_ClearPriority(MEDIUM_BIT))
                taken[0]++;
            if (MAIN_ClearPriority(LOW_BIT))
                taken[1]++;
        }
    }
    taken[0] += MAIN_ClearPriority(MEDIUM_BIT) ? 1 : 0;
    taken[1] += MAIN_ClearPriority(LOW_BIT) ? 1 : 0;
    EXPECT_EQ(taken[0], raised[0].load());
    EXPECT_EQ(taken[1], raised[1].load());
    // The test only means something if the two sides interleaved; how
    // often depends on how busy the machine is, so ask for a few only.
    EXPECT_GT(raised[0].load() + raised[1].load(), 10);
}

TEST_F(TickThreads, IdleWaitsWakeOnTheirCondition)
{
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    TickThread tick(ALARMhandler, -1);
    for (int pass = 0; pass < 5; pass++) {
        SCHED_WaitPriority(LOW_BIT);
        EXPECT_TRUE(MAIN_ClearPriority(LOW_BIT)) << "woke without the bit, pass " << pass;
    }
    EXPECT_GE(CLOCK_getms(), 500u);
    u32 until = CLOCK_getms() + 37;
    SCHED_WaitUntil(until);
    EXPECT_TRUE(CLOCK_IsDue(CLOCK_getms(), until));
}

int print_ticks;
u16 printing_timer(void)
{
    tfp_printf("tick %d\n", print_ticks++);
    return 1;
}

TEST_F(TickThreads, TickAndMainBothPrintingFinish)
{
    // The output itself is not looked at.
    fflush(stdout);
    int saved = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    print_ticks = 0;
    CLOCK_StartTimer(1, printing_timer);
    {
        TickThread tick(ALARMhandler, 3000);
        for (int i = 0; !tick.done(); i++)
            tfp_printf("main %d\n", i);
    }
    dup2(saved, 1);
    close(saved);
    close(null_fd);
    EXPECT_EQ(print_ticks, 3000);
}

// An idle ticker on the virtual clock: each sleep lets 1 ms pass.
std::atomic<long> ticker_busy{0}, ticker_idle{0};
bool virtual_sleep(std::atomic<u32>*, u32)
{
    HEADLESS_AddMs(1);
    return true;
}
void count_busy(void) { ticker_busy.fetch_add(1); }
void count_idle(void) { ticker_idle.fetch_add(1); }
const SchedIdleTicker virtual_ticker = {virtual_sleep, ALARMhandler, count_busy, count_idle};

class IdleTicker : public TickThreads {
protected:
    void SetUp() override
    {
        TickThreads::SetUp();
        ticker_busy = ticker_idle = 0;
    }
    void TearDown() override
    {
        SCHED_SetIdleTicker(nullptr);
        TickThreads::TearDown();
    }
};

TEST_F(IdleTicker, WaitsRunTheirOwnTicks)
{
    // No tick thread at all: the waits end only because they tick.
    SCHED_SetIdleTicker(&virtual_ticker);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    for (int pass = 0; pass < 3; pass++) {
        SCHED_WaitPriority(LOW_BIT);
        EXPECT_TRUE(MAIN_ClearPriority(LOW_BIT)) << "pass " << pass;
    }
    EXPECT_EQ(CLOCK_getms(), 300u);
    u32 until = CLOCK_getms() + 37;
    SCHED_WaitUntil(until);
    EXPECT_TRUE(CLOCK_IsDue(CLOCK_getms(), until));
    // Each wait hands the tick back to the tick thread's timer as it ends,
    // and the arming of each entry asked for it too.
    EXPECT_EQ(ticker_idle.load(), 4);
    EXPECT_EQ(ticker_busy.load(), 4 + 2);
}

// A real short sleep, so the tick thread's attempts fall among the main
// thread's own ticks.
bool short_sleep(std::atomic<u32>*, u32)
{
    for (int k = 0; k < 2000; k++)
        spin_sink = k;
    return true;
}
void noop(void) {}
const SchedIdleTicker racing_ticker = {short_sleep, marked_callback, noop, noop};

TEST_F(IdleTicker, NeverTicksBesideTheTickThread)
{
    // The tick thread parks a busy main thread, holds an idle one, and
    // leaves alone one caught inside a tick of its own (the signal finds
    // it there and refuses).
    callbacks_overlapping = 0;
    SCHED_SetIdleTicker(&racing_ticker);
    long seen_beside = 0;
    {
        TickThread tick(marked_callback, -1);
        for (int round = 0; round < 300; round++) {
            for (int i = 0; i < 20000; i++)
                seen_beside += callback_running.load();
            SCHED_WaitUntil(CLOCK_getms() + 1);
        }
    }
    EXPECT_EQ(seen_beside, 0);
    EXPECT_EQ(callbacks_overlapping.load(), 0);
}

}  // namespace
