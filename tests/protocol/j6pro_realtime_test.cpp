// The packet callback runs on the tick with the main thread parked: it must
// not allocate and must not print, on any of its paths (binding with and
// without an answer, the channel scan, data).
#include "protocol/devo_fixture.h"

#include "protocol/j6pro_cyrf6936.h"
#include "support/alloc_count.h"

namespace {

// Reads of every register return `status`; the receive buffer holds an
// answer that echoes the all-zero chip ID.
u8 answering_chip(int module, unsigned pos, u8 out, void* data)
{
    static u8 address;
    if (module != CYRF6936)
        return out;
    if (pos == 0) {
        address = out;
        return 0;
    }
    if (address & 0x80)
        return 0;
    if (address == CYRF_21_RX_BUFFER)
        return pos == 1 ? 0x03 : 0x00;
    if (address == CYRF_0A_RX_LENGTH || address == CYRF_09_RX_COUNT)
        return 15;
    if (address == CYRF_25_MFG_ID)
        return 0;
    return *static_cast<u8*>(data);
}

using J6ProRealtime = DevoTest;

TEST_F(J6ProRealtime, CallbackAllocatesAndPrintsNothing)
{
    const struct {
        const char* what;
        bool answer;
        u8 status;
    } cases[] = {
        {"echoing bus, binding for ever", false, 0},
        {"answered, then data", true, 0x1A},
        {"answered with errors", true, 0x12},
    };
    for (const auto& c : cases) {
        u8 status = c.status;
        if (c.answer)
            EMU_SpiAnswer(answering_chip, &status);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = PROTOCOL_J6PRO;
        J6PRO_Cmds(PROTOCMD_BIND);
        ConsoleCapture console;
        AllocCount allocations;
        for (int ms = 0; ms < 300000; ms++) {
            Channels[ms % 12] = (s16)(ms * 7 % 30001 - 15000);
            HEADLESS_Tick();
        }
        EXPECT_EQ(PROTOCOL_Binding() == 0, c.status == 0x1A) << c.what << ": binding ends only when answered";
        EXPECT_EQ(allocations.finish(), 0u) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what;
        EMU_SpiAnswer(nullptr, nullptr);
    }
}

}  // namespace
