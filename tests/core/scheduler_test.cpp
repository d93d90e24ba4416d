// The tick's schedule on the headless board's virtual clock: cadence,
// late ticks and the 2^32 wrap, and the protocol timer's delays.
#include <gtest/gtest.h>

#include <vector>

#include "target.h"
#include "main.h"
#include "headless.h"
#include "scheduler.h"

namespace {

constexpr u8 MEDIUM_BIT = 1u << MEDIUM_PRIORITY;
constexpr u8 LOW_BIT = 1u << LOW_PRIORITY;

struct Runs {
    std::vector<u32> medium;  // offsets from the start at which each ran
    std::vector<u32> low;
};

class Schedule : public ::testing::Test {
protected:
    void start_at(u32 ms)
    {
        SCHED_Reset();
        priority_ready.store(0);
        HEADLESS_SetMs(ms);
        start = ms;
    }
    // One tick after `gap` ms of clock (gap > 1 is a late tick); records
    // which periodic flags it raised, then clears them as the main loop
    // would.
    void tick(Runs& runs, u32 gap = 1)
    {
        HEADLESS_AddMs(gap - 1);
        HEADLESS_Tick();
        u8 raised = MAIN_ClearPriority(MEDIUM_BIT | LOW_BIT);
        u32 at = CLOCK_getms() - start;
        if (raised & MEDIUM_BIT)
            runs.medium.push_back(at);
        if (raised & LOW_BIT)
            runs.low.push_back(at);
    }
    void TearDown() override
    {
        SCHED_Reset();
        priority_ready.store(0);
    }
    u32 start = 0;
};

std::vector<u32> every(u32 first, u32 period, u32 last)
{
    std::vector<u32> v;
    for (u32 t = first; t <= last; t += period)
        v.push_back(t);
    return v;
}

TEST_F(Schedule, PeriodsHoldOnEveryTickAndAcrossTheWrap)
{
    // Start values that put the wrap nowhere, mid-run, and on a due time.
    for (u32 begin : {0u, 1000u, 4294967000u, 4294967291u, 4294967295u}) {
        SCOPED_TRACE(begin);
        start_at(begin);
        CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
        CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
        Runs runs;
        for (int i = 0; i < 1000; i++)
            tick(runs);
        EXPECT_EQ(runs.medium, every(5, 5, 1000));
        EXPECT_EQ(runs.low, every(100, 100, 1000));
    }
}

TEST_F(Schedule, LateTickCatchesUpOnePeriodPerTickAndLosesNone)
{
    struct Case {
        u32 begin;
        u32 quiet;  // ticks before the stall
        u32 stall;  // ms the late tick comes after the previous one
    };
    // The last two jump over the wrap: a due time just below 2^32 passed
    // by a late tick must still come due at once.
    for (Case c : {Case{0, 12, 23}, Case{500, 3, 250}, Case{4294967290u, 3, 9},
                   Case{4294967200u, 90, 30}}) {
        SCOPED_TRACE(c.begin);
        start_at(c.begin);
        CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
        CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
        Runs runs;
        for (u32 i = 0; i < c.quiet; i++)
            tick(runs);
        tick(runs, c.stall);
        while (CLOCK_getms() - start < 1000)
            tick(runs);
        // Every period of the 1000 ms ran exactly once...
        EXPECT_EQ(runs.medium.size(), 200u);
        EXPECT_EQ(runs.low.size(), 10u);
        // ... at most one per tick, and back on the 5 ms grid once caught up.
        for (size_t i = 1; i < runs.medium.size(); i++)
            ASSERT_GT(runs.medium[i], runs.medium[i - 1]);
        EXPECT_EQ(runs.medium.back(), 1000u);
        EXPECT_EQ(runs.medium[runs.medium.size() - 2], 995u);
    }
}

TEST_F(Schedule, ClearedCallbackStopsAndRestartsFromNow)
{
    start_at(0);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    Runs runs;
    for (int i = 0; i < 12; i++)
        tick(runs);
    CLOCK_ClearMsecCallback(MEDIUM_PRIORITY);
    for (int i = 0; i < 50; i++)
        tick(runs);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 3);
    for (int i = 0; i < 10; i++)
        tick(runs);
    EXPECT_EQ(runs.medium, (std::vector<u32>{5, 10, 65, 70}));
}

// The protocol timer's callback and what it returns.
std::vector<u16> proto_delays;
size_t proto_next;
std::vector<u32> proto_calls;
int proto_in_tick;
u32 proto_start;

u16 proto_cb(void)
{
    proto_calls.push_back(CLOCK_getms() - proto_start);
    proto_in_tick &= CLOCK_IsTickContext();
    u16 d = proto_next < proto_delays.size() ? proto_delays[proto_next++] : 0;
    if (proto_next == proto_delays.size())
        CLOCK_StopTimer();
    return d;
}

TEST_F(Schedule, ProtocolTimerDelays)
{
    struct Case {
        const char* what;
        u32 begin;
        unsigned first;
        std::vector<u16> delays;   // returned by the successive calls
        std::vector<u32> late_at;  // offsets at which the tick comes 4 ms late
        std::vector<u32> expected;
    };
    const Case cases[] = {
        {"zero means the next tick", 0, 3, {0, 0, 7}, {}, {3, 4, 5}},
        {"delay adds to the previous due time", 0, 3, {7, 7, 7}, {}, {3, 10, 17}},
        {"a late call keeps the grid", 0, 3, {7, 7, 7}, {9}, {3, 14, 17}},
        {"late call then zero", 100, 2, {0, 10, 1}, {0}, {5, 6, 12}},
        {"across the wrap", 4294967290u, 3, {4, 4, 4, 4}, {}, {3, 7, 11, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_at(c.begin);
        proto_delays = c.delays;
        proto_next = 0;
        proto_calls.clear();
        proto_in_tick = 1;
        proto_start = c.begin;
        CLOCK_StartTimer(c.first, proto_cb);
        for (int i = 0; i < 40; i++) {
            u32 at = CLOCK_getms() - c.begin;
            bool late = false;
            for (u32 l : c.late_at)
                late |= (l == at);
            HEADLESS_AddMs(late ? 4 : 0);
            HEADLESS_Tick();
        }
        EXPECT_EQ(proto_calls, c.expected);
        EXPECT_TRUE(proto_in_tick);
        EXPECT_FALSE(CLOCK_IsTickContext());
    }
}

u16 idle_timer(void) { return 10; }

TEST_F(Schedule, SleepUntilFirstDueEntry)
{
    // How long a tick thread may sleep: the nearest enabled entry, 0 when
    // one is due or overdue, the cap when nothing is armed.
    struct Case {
        const char* what;
        u32 begin;
        int medium;  // first delay, -1 = not armed
        int low;
        int proto;
        u32 expected;
    };
    const Case cases[] = {
        {"nothing armed", 0, -1, -1, -1, 1000},
        {"medium only", 0, 5, -1, -1, 5},
        {"nearest of three", 0, 5, 100, 2, 2},
        {"due now", 0, 0, 100, -1, 0},
        {"due time past the wrap", 4294967294u, 5, -1, -1, 5},
        {"cap below the due time", 0, -1, 5000, -1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_at(c.begin);
        if (c.medium >= 0)
            CLOCK_SetMsecCallback(MEDIUM_PRIORITY, (u32)c.medium);
        if (c.low >= 0)
            CLOCK_SetMsecCallback(LOW_PRIORITY, (u32)c.low);
        if (c.proto >= 0)
            CLOCK_StartTimer((unsigned)c.proto, idle_timer);
        EXPECT_EQ(SCHED_MsUntilDue(CLOCK_getms(), 1000), c.expected);
    }
    // An overdue entry (a late tick) counts as due now; a stopped or
    // cleared one not at all.
    start_at(0);
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_StartTimer(3, idle_timer);
    HEADLESS_AddMs(9);
    EXPECT_EQ(SCHED_MsUntilDue(CLOCK_getms(), 1000), 0u);
    CLOCK_StopTimer();
    CLOCK_ClearMsecCallback(MEDIUM_PRIORITY);
    EXPECT_EQ(SCHED_MsUntilDue(CLOCK_getms(), 1000), 1000u);
}

}  // namespace
