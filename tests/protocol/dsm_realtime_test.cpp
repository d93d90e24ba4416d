// The packet callback runs on the tick with the main thread parked: it must
// not allocate and must not print, on any of its paths.
#include "protocol/dsm_fixture.h"

#include "support/alloc_count.h"

namespace {

using DsmRealtime = DsmTest;

TEST_F(DsmRealtime, CallbackAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        enum Protocols protocol;
        u8 num_channels;
        s16 telemetry;
        u8 tx_irq, rx_irq;
        u8 type;  // of the packet the chip holds
    } cases[] = {
        {"DSMX 6, echoing bus", PROTOCOL_DSMX, 6, 0, 0x00, 0x00, 0x00},
        {"DSMX 12, telemetry, flight logs", PROTOCOL_DSMX, 12, 1, 0x02, 0x02, 0xFF},
        {"DSM2 7, telemetry, GPS", PROTOCOL_DSM2, 7, 1, 0x02, 0x02, 0x16},
        {"DSM2 10, nothing received", PROTOCOL_DSM2, 10, 1, 0x02, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        FakeCyrf chip;
        chip.tx_irq = c.tx_irq;
        chip.rx_irq = c.rx_irq;
        chip.rx.fill(0x47);
        chip.rx[0] = c.type;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        Model.num_channels = c.num_channels;
        Model.proto_opts[0] = c.telemetry;
        Model.limits[2].flags = CH_FAILSAFE_EN;
        start(PROTOCMD_BIND);  // bind packet, then data with failsafe values
        ConsoleCapture console;
        AllocCount allocations;
        for (int ms = 0; ms < 8 * 22000; ms++) {
            Channels[ms % 12] = (s16)(ms * 7 % 30001 - 15000);
            HEADLESS_Tick();
        }
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
    }
}

}  // namespace
