// The packet callbacks of the A7105 protocols run on the tick with the
// main thread parked: they must not allocate and must not print, on any
// of their paths.
#include "protocol/a7105_fixture.h"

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

}  // namespace
