// The packet callbacks of the A7105 protocols run on the tick with the
// main thread parked: they must not allocate and must not print, on any
// of their paths.
#include "protocol/a7105_fixture.h"

#include "protocol/hubsan_a7105.h"
#include "support/alloc_count.h"

namespace {

using A7105Realtime = A7105Test;

// Ticks for `ms` with the channels moving.
void run_moving(int ms)
{
    for (int t = 0; t < ms; t++) {
        Channels[t % 8] = (s16)(t * 7 % 30001 - 15000);
        HEADLESS_Tick();
    }
}

TEST_F(A7105Realtime, FlyskyCallbackAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        u32 fixed_id;
        s16 wltoys;
    } cases[] = {
        {"binding, then data", 0, 0},
        {"fixed ID, WLToys flags", 0x12345, 1},
    };
    Model.protocol = PROTOCOL_FLYSKY;
    for (const auto& c : cases) {
        restart_clock();
        Model.fixed_id = c.fixed_id;
        Model.proto_opts[0] = c.wltoys;
        FLYSKY_Cmds(PROTOCMD_INIT);
        ConsoleCapture console;
        AllocCount allocations;
        run_moving(40 * 1460);  // more than two rounds of hops, power refreshes
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
    }
}

// The handshake on the echoing bus, a model that answers (binding, then
// the data states listening for telemetry or not) and one that never does.
TEST_F(A7105Realtime, HubsanCallbackAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        bool answering;
        u8 mode;
        s16 telemetry;
    } cases[] = {
        {"echoing bus", false, 0, 0},
        {"answering, telemetry on", true, 0, 0},
        {"answering, telemetry off", true, 0, 1},
        {"never answering", true, 1, 0},
    };
    Model.protocol = PROTOCOL_HUBSAN;
    for (const auto& c : cases) {
        restart_clock();
        FakeA7105 chip;
        chip.regs[A7105_00_MODE] = c.mode;
        chip.fifo = {0xE1, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0, 0xB2};
        if (c.answering)
            use_chip(chip);
        Model.proto_opts[1] = c.telemetry;
        HUBSAN_Cmds(PROTOCMD_INIT);
        ConsoleCapture console;
        AllocCount allocations;
        run_moving(1200 * 1000);  // past binding and the first hundred packets
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
        if (c.answering && c.mode == 0) {
            EXPECT_EQ(Telemetry.p.devo.volt[0], c.telemetry == 0 ? 100 : 0) << c.what;
        }
        EMU_SpiAnswer(nullptr, nullptr);
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
    }
    PROTOCOL_SetBindState(0);
}

}  // namespace
