// The WK2x01 packet callback runs on the tick with the main thread
// parked: it must not allocate and must not print, on any of its paths.
#include "protocol/devo_fixture.h"

#include "support/alloc_count.h"

namespace {

using WkRealtime = DevoTest;

TEST_F(WkRealtime, CallbackAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        Protocols protocol;
        u32 fixed_id;
        s16 mode;
        u8 tx_irq;
    } cases[] = {
        {"WK2801 binding, echoing bus", PROTOCOL_WK2801, 0, 0, 0x00},
        {"WK2801 fixed ID, completes", PROTOCOL_WK2801, 0x12345, 0, 0x02},
        {"WK2601 5+1", PROTOCOL_WK2601, 0, 0, 0x00},
        {"WK2601 Heli", PROTOCOL_WK2601, 0, 1, 0x02},
        {"WK2601 6+1", PROTOCOL_WK2601, 0, 2, 0x00},
        {"WK2401", PROTOCOL_WK2401, 0x12345, 0, 0x02},
    };
    for (const auto& c : cases) {
        FakeCyrf chip;
        chip.tx_irq = c.tx_irq;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        Model.fixed_id = c.fixed_id;
        Model.proto_opts[0] = c.mode;
        for (auto& l : Model.limits)
            l.flags = CH_FAILSAFE_EN;
        {
            ConsoleCapture start_line;
            WK2x01_Cmds(PROTOCMD_INIT);
        }
        ConsoleCapture console;
        AllocCount allocations;
        for (int ms = 0; ms < 40 * 2800; ms++) {
            Channels[ms % 8] = (s16)(ms * 7 % 30001 - 15000);
            HEADLESS_Tick();
        }
        WK2x01_Cmds(PROTOCMD_BIND);  // the bind a fixed-ID WK2801 takes on request
        for (int ms = 0; ms < 10 * 2800; ms++)
            HEADLESS_Tick();
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
        EMU_SpiAnswer(nullptr, nullptr);
    }
    PROTOCOL_SetBindState(0);
}

}  // namespace
