// The nRF24L01 packet callbacks run on the tick with the main thread
// parked: on none of their paths may they allocate, and whatever they
// print goes out whole, as lines of their own, through the tick's line
// queue.
#include "protocol/nrf24_fixture.h"

#include "support/alloc_count.h"

namespace {

using Nrf24Realtime = Nrf24Test;

struct Protocol {
    const char* name;
    ProtoCmdFn cmds;
    enum Protocols protocol;
    std::vector<std::string> lines;  // how the lines its callback prints begin
};

const Protocol protocols[] = {
    {"V202", V202_Cmds, PROTOCOL_V202, {"Packet not sent yet\n", "Raw channels: ", "Aileron "}},
    {"SLT", SLT_Cmds, PROTOCOL_SLT, {"Packet not sent in time\n"}},
    {"HiSky", HiSky_Cmds, PROTOCOL_HiSky, {"ch[", "payload[8]=", "payload[9]="}},
    {"H377", H377_Cmds, PROTOCOL_H377, {"=>H377 : ch[", "=>H377 : payload[8]=", "=>H377 : payload[9]="}},
    {"HM830", HM830_Cmds, PROTOCOL_HM830, {}},
    {"YD717", YD717_Cmds, PROTOCOL_YD717, {"ail "}},
    {"SymaX", YD717_Cmds, PROTOCOL_SymaX, {"ail "}},
    {"ESky150", ESKY150_Cmds, PROTOCOL_ESKY150, {"Packet not sent yet\n"}},
    {"ESky", ESKY_Cmds, PROTOCOL_ESKY, {"Packet not sent yet\n", "channel code "}},
    {"CFlie", CFlie_Cmds, PROTOCOL_CFlie, {"S: ", "Raw channels: ", "Roll "}},
    {"KN", KN_Cmds, PROTOCOL_KN, {"Packet not sent yet\n"}},
};

// The console lines that are none of the callback's own, whole lines: a
// line torn by another, or one that should not be there.
std::string strangers(const std::string& printed, const std::vector<std::string>& own)
{
    std::string out;
    size_t start = 0;
    while (start < printed.size()) {
        size_t end = printed.find('\n', start);
        end = end == std::string::npos ? printed.size() : end + 1;
        const std::string line = printed.substr(start, end - start);
        bool known = false;
        for (const std::string& o : own)
            known = known || (line.compare(0, o.size(), o) == 0 && line.back() == '\n');
        if (!known)
            out += line;
        start = end;
    }
    return out;
}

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
            ConsoleCapture start;
            p.cmds(PROTOCMD_INIT);
            start.finish();
            ConsoleCapture console;
            AllocCount allocations;
            for (int ms = 0; ms < 400000; ms++) {
                Channels[ms % 10] = (s16)(ms * 7 % 30001 - 15000);
                if (ms == 200000)
                    Model.tx_power = TXPOWER_1mW;  // and the power update
                HEADLESS_Tick();
            }
            EXPECT_EQ(allocations.finish(), 0u);
            EXPECT_EQ(strangers(console.finish(), p.lines), "");
            ConsoleCapture bind;
            p.cmds(PROTOCMD_BIND);
            AllocCount bind_allocations;
            for (int ms = 0; ms < 100000; ms++)
                HEADLESS_Tick();
            EXPECT_EQ(bind_allocations.finish(), 0u) << "binding";
            p.cmds(PROTOCMD_DEINIT);
            bind.finish();
            EMU_SpiAnswer(nullptr, nullptr);
        }
    }
}

}  // namespace
