// The CC2500 protocols' packet callbacks run on the tick with the main
// thread parked: they must not allocate, and must print nothing but the
// one line that ends a Skyartec bind, on any of their paths.
#include "protocol/cc2500_fixture.h"
#include "protocol/frsky1way_cc2500.h"
#include "protocol/frsky2way_cc2500.h"
#include "protocol/skyartec_cc2500.h"
#include "support/alloc_count.h"

namespace {

using Cc2500Realtime = Cc2500Test;

// Moving channels, so every scaling path (and the clamps) is taken.
void move_channels(int step) { Channels[step % 8] = (s16)(step * 7919 % 65536 - 32768); }

TEST_F(Cc2500Realtime, FrskyTwoWayAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        u8 rx_bytes;
    } cases[] = {
        {"echoing bus: made-up telemetry", 0},
        {"a packet received", 20},
        {"a count past the buffer", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCc2500 chip;
        chip.rx_bytes = c.rx_bytes;
        chip.fifo = {17, 0x25, 0xF8, 200, 100, 0, 0x5E, 0x02, 25, 0, 0x5E, 0x03, 100, 0, 0x5E, 0, 0, 0, 0, 0};
        use_chip(chip);
        Model.proto_opts[1] = 0;
        FRSKY2WAY_Cmds(PROTOCMD_BIND);
        CLOCK_StopTimer();
        ConsoleCapture console;
        AllocCount allocations;
        // Binding, its end, then bound cycles with a trim change.
        for (int i = 0; i < 1000 + 5 * 200; i++) {
            move_channels(i);
            if (i == 1500)
                Model.proto_opts[1] = 9;
            FRSKY2WAY_RunCallback();
        }
        EXPECT_EQ(allocations.finish(), 0u);
        EXPECT_EQ(console.finish(), "");
    }
}

TEST_F(Cc2500Realtime, FrskyOneWayAllocatesAndPrintsNothing)
{
    command(FRSKY1WAY_Cmds, PROTOCMD_BIND);
    CLOCK_StopTimer();
    ConsoleCapture console;
    AllocCount allocations;
    for (int i = 0; i < 200 + 5 * 200; i++) {
        move_channels(i);
        if (i == 700)
            Model.proto_opts[0] = -4;
        FRSKY1WAY_RunCallback();
    }
    EXPECT_EQ(allocations.finish(), 0u);
    EXPECT_EQ(console.finish(), "");
}

TEST_F(Cc2500Realtime, SkyartecAllocatesNothingAndPrintsOnlyTheEndOfBinding)
{
    SKYARTEC_Cmds(PROTOCMD_INIT);
    CLOCK_StopTimer();
    ConsoleCapture console;
    AllocCount allocations;
    for (int i = 0; i < 12 * 10000 + 120; i++) {
        move_channels(i);
        SKYARTEC_RunCallback();
    }
    EXPECT_EQ(allocations.finish(), 0u);
    EXPECT_EQ(console.finish(), "Done binding\n");
}

// The same under the scheduler, through bind and into the bound cycles.
TEST_F(Cc2500Realtime, TheTickCallbacksRunUnderTheScheduler)
{
    for (ProtoCmdFn cmds : {FRSKY2WAY_Cmds, FRSKY1WAY_Cmds, SKYARTEC_Cmds}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        command(cmds, PROTOCMD_BIND);
        ConsoleCapture console;
        AllocCount allocations;
        for (int ms = 0; ms < 200000; ms++) {
            move_channels(ms);
            HEADLESS_Tick();
        }
        EXPECT_EQ(allocations.finish(), 0u);
        EXPECT_EQ(console.finish(), "");
        CLOCK_StopTimer();
    }
}

}  // namespace
