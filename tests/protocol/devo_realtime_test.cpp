// The packet callbacks run on the tick with the main thread parked: they
// must not allocate and must not print, on any of their paths.
#include "protocol/devo_fixture.h"

#include "support/alloc_count.h"

namespace {

using DevoRealtime = DevoTest;

TEST_F(DevoRealtime, CallbacksAllocateAndPrintNothing)
{
    const struct {
        const char* what;
        s16 telemetry_option;
        u8 tx_irq;
        u8 rx_irq;
    } cases[] = {
        {"telemetry, echoing bus", 0, 0x00, 0x00},
        {"telemetry, packets received", 0, 0x02, 0x22},
        {"telemetry, nothing received", 0, 0x02, 0x00},
        {"plain, completes", 1, 0x02, 0x00},
        {"plain, echoing bus", 1, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        FakeCyrf chip;
        chip.mfg[0] = 0x5A;
        chip.tx_irq = c.tx_irq;
        chip.rx_irq = c.rx_irq;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.num_channels = 12;
        Model.proto_opts[0] = c.telemetry_option;
        Model.limits[9].flags = CH_FAILSAFE_EN;
        start();  // binding, then bound: every packet kind comes by
        ConsoleCapture console;
        AllocCount allocations;
        for (int ms = 0; ms < 60 * 2400; ms++) {
            Channels[ms % 12] = (s16)(ms * 7 % 30001 - 15000);
            HEADLESS_Tick();
        }
        DEVO_Cmds(PROTOCMD_BIND);  // and the bind flags of a requested bind
        for (int ms = 0; ms < 10 * 2400; ms++)
            HEADLESS_Tick();
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
    }
}

}  // namespace
