// The nRF24L01 packet callbacks run on the tick with the main thread
// parked: on none of their paths may they allocate, and whatever they
// print goes out whole through the tick's line queue.
#include "protocol/nrf24_fixture.h"

#include "support/alloc_count.h"

namespace {

using Nrf24Realtime = Nrf24Test;

struct Protocol {
    const char* name;
    ProtoCmdFn cmds;
    enum Protocols protocol;
};

const Protocol protocols[] = {
    {"V202", V202_Cmds, PROTOCOL_V202},
    {"SLT", SLT_Cmds, PROTOCOL_SLT},
    {"HiSky", HiSky_Cmds, PROTOCOL_HiSky},
    {"H377", H377_Cmds, PROTOCOL_H377},
};

TEST_F(Nrf24Realtime, CallbacksAllocateNothing)
{
    // The echo (never sent), a chip that sends, one that times out.
    const u8 statuses[] = {0xFF, 0xAE, 0x9E};
    for (const Protocol& p : protocols) {
        for (u8 status : statuses) {
            SCOPED_TRACE(testing::Message() << p.name << ", status " << (int)status);
            FakeNrf chip;
            chip.status = status;
            use_chip(chip);
            SCHED_Reset();
            HEADLESS_SetMs(START_MS);
            Model.protocol = p.protocol;
            Model.num_channels = 6;
            Model.proto_opts[0] = 1;  // options that bind where there are any
            ConsoleCapture console;
            p.cmds(PROTOCMD_INIT);
            AllocCount allocations;
            for (int ms = 0; ms < 400000; ms++) {
                Channels[ms % 10] = (s16)(ms * 7 % 30001 - 15000);
                if (ms == 200000)
                    Model.tx_power = TXPOWER_1mW;  // and the power update
                HEADLESS_Tick();
            }
            p.cmds(PROTOCMD_BIND);
            for (int ms = 0; ms < 100000; ms++)
                HEADLESS_Tick();
            EXPECT_EQ(allocations.finish(), 0u);
            p.cmds(PROTOCMD_DEINIT);
            console.finish();
            EMU_SpiAnswer(nullptr, nullptr);
        }
    }
}

}  // namespace
