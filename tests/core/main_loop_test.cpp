// The main loop's power-off path on the headless board: the shutdown tune
// delays the end by 700 ms only when it is enabled. The process really
// ends, so each case runs in a death-test child.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "target.h"
#include "main.h"
#include "headless.h"
#include "scheduler.h"
#include "panel.h"
#include "config/tx.h"

namespace {

u32 switched_off_at;

void report_clock_at_exit(void)
{
    fprintf(stderr, "ended %u ms after the switch\n", (unsigned)(CLOCK_getms() - switched_off_at));
}

void power_off_in_main_loop(u8 music_shutdown, u32 clock)
{
    SCHED_Reset();
    HEADLESS_SetMs(clock);
    Transmitter.music_shutdown = music_shutdown;
    CLOCK_SetMsecCallback(MEDIUM_PRIORITY, 5);
    CLOCK_SetMsecCallback(LOW_PRIORITY, 100);
    gui.powerdown = 1;
    switched_off_at = CLOCK_getms();
    atexit(report_clock_at_exit);
    priority_ready.store(1u << MEDIUM_PRIORITY);
    EventLoop();
    fprintf(stderr, "EventLoop returned\n");
    std::_Exit(3);
}

TEST(MainLoopDeathTest, PowerOffEndsAtOnceOrAfterTheShutdownTune)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(power_off_in_main_loop(0, 1000), ::testing::ExitedWithCode(0),
                "ended 0 ms after the switch");
    EXPECT_EXIT(power_off_in_main_loop(1, 1000), ::testing::ExitedWithCode(0),
                "ended 700 ms after the switch");
    // The 700 ms wait itself across the 2^32 wrap.
    EXPECT_EXIT(power_off_in_main_loop(1, 4294967000u), ::testing::ExitedWithCode(0),
                "ended 700 ms after the switch");
}

}  // namespace
