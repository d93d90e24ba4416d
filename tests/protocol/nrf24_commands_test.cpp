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
};

const Answers protocols[] = {
    {"V202", V202_Cmds, PROTOCOL_V202, 10, 6, 0, {"Re-bind", "No", "Yes", "", ""}},
    {"SLT", SLT_Cmds, PROTOCOL_SLT, 6, 6, 1, {}},
    {"HiSky", HiSky_Cmds, PROTOCOL_HiSky, 6, 6, 0, {}},
    {"H377", H377_Cmds, PROTOCOL_H377, 6, 6, 0, {}},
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
        SCOPED_TRACE(p.name);
        Model.protocol = p.protocol;
        ConsoleCapture console;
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

}  // namespace
