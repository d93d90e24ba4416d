// The answers of the nRF24L01 protocols to the framework's questions, and
// their reset on the echoing bus (where no chip answers) and on a chip
// that does.
#include "protocol/nrf24_fixture.h"

namespace {

struct Answers {
    const char* name;
    ProtoCmdFn cmds;
    enum Protocols protocol;
    intptr_t numchan;
    intptr_t default_numchan;
    intptr_t autobind;
    std::vector<std::string> options;  // the option list's texts, "" for each null
    bool chip_reset = true;            // DEINIT and RESET reset the chip; else they answer 0
};

const Answers protocols[] = {
    {"V202", V202_Cmds, PROTOCOL_V202, 10, 6, 0, {"Re-bind", "No", "Yes", "", ""}},
    {"SLT", SLT_Cmds, PROTOCOL_SLT, 6, 6, 1, {}},
    {"HiSky", HiSky_Cmds, PROTOCOL_HiSky, 6, 6, 0, {}},
    {"H377", H377_Cmds, PROTOCOL_H377, 6, 6, 0, {}},
    {"HM830", HM830_Cmds, PROTOCOL_HM830, 5, 5, 1, {}},
    {"YD717", YD717_Cmds, PROTOCOL_YD717, 6, 5, 1, {"Format", "YD717", "Sky Wlkr", "XinXun", "", ""}},
    {"SymaX", YD717_Cmds, PROTOCOL_SymaX, 6, 5, 1, {}},
    {"ESky150", ESKY150_Cmds, PROTOCOL_ESKY150, 4, 4, 1, {}},
    {"ESky", ESKY_Cmds, PROTOCOL_ESKY, 6, 6, 0, {}, false},
    {"CFlie", CFlie_Cmds, PROTOCOL_CFlie, 4, 4, 0, {}, false},  // its own test covers DEINIT and RESET
    {"KN", KN_Cmds, PROTOCOL_KN, 8, 8, 0, {"Re-bind", "No", "Yes", "", "1Mbps", "No", "Yes", "", ""}},
};

std::vector<std::string> option_texts(const char** opts)
{
    std::vector<std::string> out;
    if (!opts)
        return out;
    // Groups end in a null, the list in a second one.
    for (int nulls = 0; nulls < 2; opts++) {
        out.push_back(*opts ? *opts : "");
        nulls = *opts ? 0 : nulls + 1;
    }
    return out;
}

using Nrf24Commands = Nrf24Test;

TEST_F(Nrf24Commands, EachProtocolAnswersAsItsTableSays)
{
    for (const Answers& p : protocols) {
        SCOPED_TRACE(p.name);
        Model.protocol = p.protocol;
        ConsoleCapture console;  // some protocols print their commands
        EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_NUMCHAN), p.numchan);
        EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_DEFAULT_NUMCHAN), p.default_numchan);
        EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_CHECK_AUTOBIND), p.autobind);
        EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
        EXPECT_EQ((uintptr_t)p.cmds(PROTOCMD_CURRENT_ID), 0u);
        Model.fixed_id = 4000000123u;
        EXPECT_EQ((uintptr_t)p.cmds(PROTOCMD_CURRENT_ID), 4000000123u);
        Model.fixed_id = 0;
        EXPECT_EQ(option_texts((const char**)p.cmds(PROTOCMD_GETOPTIONS)), p.options);
        console.finish();
    }
}

TEST_F(Nrf24Commands, ResetAndDeinitStopAndAnswerWhetherTheChipAnswered)
{
    FakeNrf chip;
    chip.status = 0x0E;  // after a reset: no flags, transmit FIFO empty
    for (const Answers& p : protocols) {
        if (!p.chip_reset)
            continue;
        SCOPED_TRACE(p.name);
        Model.protocol = p.protocol;
        ConsoleCapture console;
        if (!p.chip_reset) {
            // Neither touches the chip nor the timer: the framework stops
            // the timer before DEINIT.
            p.cmds(PROTOCMD_INIT);
            SpiLog log;
            EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_RESET), 0);
            EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_DEINIT), 0);
            EXPECT_EQ(log.text(), "");
            CLOCK_StopTimer();
            console.finish();
            continue;
        }
        for (enum ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
            p.cmds(PROTOCMD_INIT);
            SpiLog log;
            EXPECT_EQ((intptr_t)p.cmds(cmd), -1) << "the echo reads 0xFF: nobody there; command " << cmd;
            log.clear();
            run_until(now() + 60000);
            EXPECT_EQ(log.text(), "") << "the timer is stopped; command " << cmd;
        }
        use_chip(chip);
        SpiLog log;
        EXPECT_EQ((intptr_t)p.cmds(PROTOCMD_RESET), 1);
        EXPECT_EQ(log.text(), spi_line("NRF24L01", {0xE1}) + spi_line("NRF24L01", {0xE2}) +
                                  spi_line("NRF24L01", {0xFF}) + spi_line("NRF24L01", {0x07, 0xFF}) +
                                  spi_line("NRF24L01", {0x20, 0x08}));
        EMU_SpiAnswer(nullptr, nullptr);
        console.finish();
    }
}

// The model page's Bind button: PROTOCOL_Bind restarts a running protocol
// binding, even with a fixed ID and the options that start it bound.
TEST_F(Nrf24Commands, BindFromTheFrameworkRestartsBinding)
{
    const struct {
        ProtoCmdFn cmds;
        enum Protocols protocol;
        bool bind_state;  // SLT binds as part of running, without the state
        u32 first_at;     // the first packet after the bind
        int channel;      // the channel it goes on, -1 for any
        int byte;         // and one byte that marks a bind packet
        u8 value;
    } cases[] = {
        {V202_Cmds, PROTOCOL_V202, true, 50150, -1, 14, 0xC0},
        {SLT_Cmds, PROTOCOL_SLT, false, 50150, 0x50, -1, 0},
        {HiSky_Cmds, PROTOCOL_HiSky, true, 1200, 81, 0, 0xFF},
        {H377_Cmds, PROTOCOL_H377, true, 1200, 80, 5, 29},  // set 7 hops from 29
        {HM830_Cmds, PROTOCOL_HM830, true, 50000, -1, -1, 0},  // acknowledged: data at once
        {YD717_Cmds, PROTOCOL_YD717, true, 500, 0x3C, -1, 0},   // data on the own address first
        {ESKY150_Cmds, PROTOCOL_ESKY150, false, 50150, 28, 0, 28},  // no binding: a restart
        {ESKY_Cmds, PROTOCOL_ESKY, true, 50150, 50, 4, 0x18},       // bind packet on channel 50
        {CFlie_Cmds, PROTOCOL_CFlie, false, 50000, 7, 0, 0x30},  // fixed ID 7: no search, commands on channel 7
        {KN_Cmds, PROTOCOL_KN, true, 50150, 83, 0, 0x4B},        // "KNDZ" on the bind channel
    };
    Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
    FakeNrf chip;
    use_chip(chip);
    for (const auto& c : cases) {
        SCOPED_TRACE(ProtocolNames[c.protocol]);
        Model.protocol = c.protocol;
        Model.fixed_id = 7;
        ConsoleCapture console;
        PROTOCOL_Init(1);
        run_until(now() + 60000);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        SpiLog log;
        const u32 bind_at = now();
        PROTOCOL_Bind();
        EXPECT_EQ(PROTOCOL_Binding() != 0, c.bind_state);
        run_until(bind_at + c.first_at);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].at, bind_at + c.first_at);
        if (c.channel >= 0) {
            EXPECT_EQ(payload_channels(log)[0], c.channel);
        }
        if (c.byte >= 0) {
            EXPECT_EQ(sent[0].bytes[c.byte], c.value);
        }
        PROTOCOL_DeInit();
        console.finish();
    }
}

}  // namespace
