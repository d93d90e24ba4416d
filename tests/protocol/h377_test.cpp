// The H377 protocol on the headless board: the set chosen by the fixed
// ID, its address, hop channels and bind packet, the HiSky cycle with the
// H377 bind address and channel, and the console lines of its commands
// and steps. The bytes expected below come from the set tables and the
// packet layout, worked out by hand.
#include "protocol/nrf24_fixture.h"

#include "protocol/h377_nrf24l01.h"

namespace {

// Every test starts with the protocol set to H377 and, unless it sets one itself, with fixed ID 0,
// for which a plain start binds.
class H377 : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_H377;
    }
};

TEST_F(H377, StartTellsEachStepAndSetsUpTheChip)
{
    SpiLog log;
    // The order of these lines is checked too: set, address, hop list and bind packet are ready
    // before the chip is initialized, and the counter line comes only when the start binds.
    const std::string expected =
        "=>H377 : initialize, bind=0x00, Model.fixed_id=0x00 \n"
        "=>H377 : select_ch_id = 0 \n"
        "=2=>H377 : Effective id(rf_adr_buf): 0xAD(173), 0x9A(154), 0xA6(166), 0x69(105), 0xB2(178)\r\n"
        "=>H377 : calc_fh_channels\n"
        "=>H377 : FH Seq(hopping_frequency): 28(0x1c), 31(0x1f), 34(0x22), 37(0x25), 40(0x28), 43(0x2b), "
        "46(0x2e), 49(0x31), 52(0x34), 55(0x37), 58(0x3a), 61(0x3d), 64(0x40), 67(0x43), 70(0x46), 73(0x49), "
        "76(0x4c), 79(0x4f), 82(0x52), 85(0x55),  \r\n"
        "==>bind_buf_arry\n"
        " 0xad(173),  0x9a(154),  0xa6(166),  0x69(105),  0xb2(178),  0x1c(28),  0xcf(207),  0x1c(28),  "
        "0x19(25),  0x1a(26), \n"
        "<==bind_buf_arry\n"
        "=>H377 : h377_init\n"
        "=>H377 : Trying to switch banks\n"
        "=>H377 : BK2421 detected\n"
        "=>H377 : initialize((bind || ! Model.fixed_id) \n"
        "=>H377 : counter = 5\n"
        "=>H377 : cmd 0 PROTOCMD_INIT\n";
    EXPECT_EQ(command(H377_Cmds, PROTOCMD_INIT), expected);
    // As HiSky's set-up, on the bind channel 80 and with set 0's address.
    const std::string setup = "22 01\n21 00\n30 AD 9A A6 69 B2\n2A AD 9A A6 69 B2\n31 0A\n25 50\n20 0E\n23 03\n"
                              "26 07\n26 07\n27 70\n";
    // In each line the first byte is the write command, 0x20 plus the register number, so 25 50
    // puts 0x50 = 80 in the channel register 05.
    EXPECT_EQ(at(log, 0), setup + bank_setup_lines());
    EXPECT_NE(PROTOCOL_Binding(), 0u);
}

TEST_F(H377, FixedIdChoosesTheSetAndWhetherEveryStartBinds)
{
    // In each row the set is the remainder of the fixed ID by 9: 105 = 11 * 9 + 6 gives set 6. ID
    // 0 and the rows from 100 to 108 bind; 99 and 109 pin the two edges of that range.
    const struct {
        u32 fixed_id;
        int set;
        bool binds;
        const char* address;  // the set's, sent with the first channel packet
        int first_hop;
    } cases[] = {
        {0, 0, true, "AD 9A A6 69 B2", 28},   {9, 0, false, "AD 9A A6 69 B2", 28},
        {7, 7, false, "92 B2 9D 69 9A", 29},  {105, 6, true, "52 52 52 52 55", 1},
        {100, 1, true, "92 9A 9D 69 99", 27}, {108, 0, true, "AD 9A A6 69 B2", 28},
        {99, 0, false, "AD 9A A6 69 B2", 28}, {109, 1, false, "92 9A 9D 69 99", 27},
        {13, 4, false, "95 9A 52 69 99", 14},
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        SpiLog log;
        const std::string out = command(H377_Cmds, PROTOCMD_INIT);
        EXPECT_NE(out.find("=>H377 : select_ch_id = " + std::to_string(c.set) + " \n"), std::string::npos)
            << c.fixed_id;
        EXPECT_EQ(PROTOCOL_Binding() != 0, c.binds) << c.fixed_id;
        EXPECT_EQ(out.find("=>H377 : counter = 5\n") != std::string::npos, c.binds) << c.fixed_id;
        ConsoleCapture steps;
        // Nine calls make one full cycle. A binding start sends its bind packet in it first, so
        // the last address and channel in the log are those of the channel packet in either case.
        for (int i = 0; i < 9; i++)
            H377_RunCallback();
        steps.finish();
        const std::vector<RegWrite> addr = writes(log, NRF24L01_10_TX_ADDR);
        EXPECT_EQ(hex(addr.back().bytes), c.address) << c.fixed_id;
        EXPECT_EQ(payload_channels(log).back(), c.first_hop) << c.fixed_id;
        // One cycle leaves a binding start still binding, so the state is cleared here to keep it
        // from counting for the next row.
        PROTOCOL_SetBindState(0);
    }
}

TEST_F(H377, FiveCyclesCarryTheBindPacketThenOnlyData)
{
    SpiLog log;
    command(H377_Cmds, PROTOCMD_INIT);
    // The fifth bind packet goes out at 1200 + 4 * 900 = 4800 and ends binding; one tick earlier
    // it must still be on.
    run_until(1200 + 4 * 900 - 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(1200 + 4 * 900);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    run_until(1000 + 22 * 900);
    EXPECT_EQ(at(log, 1100), "30 32 AA 45 45 78\n25 50\n") << "the bind address on channel 80";
    const std::vector<Payload> sent = payloads(log);
    const std::vector<int> channels = payload_channels(log);
    // Five cycles send a bind and a channel packet, the other 17 a channel packet alone: 27 in
    // all. The assertion stops the test before the fixed indexes below could run past the end.
    ASSERT_EQ(sent.size(), 5u * 2 + 17);
    // The address, the first hop channel 28 (0x1C), set 0's four bytes.
    for (int c = 0; c < 5; c++) {
        EXPECT_EQ(hex(sent[2 * c].bytes), "AD 9A A6 69 B2 1C CF 1C 19 1A") << "cycle " << c;
        EXPECT_EQ(channels[2 * c], 80);
    }
    // Channel packets every 900 from 1800, the hop channels 3 apart from 28;
    // the 21st wraps to the first.
    int n = 0;
    for (size_t i = 0; i < sent.size(); i++) {
        // Channel 80 marks bind packets without hiding data, as the hop channels 28, 31, ... 79,
        // 82, 85 step over it.
        if (channels[i] == 80)
            continue;
        EXPECT_EQ(sent[i].at, 1800u + 900 * n) << "packet " << n;
        EXPECT_EQ(channels[i], 28 + 3 * (n % 20)) << "packet " << n;
        // Centred channels are 500 = 0x1F4: low byte F4, and a high part of 1 in each two-bit
        // pair, which makes 55.
        EXPECT_EQ(hex(sent[i].bytes), "F4 F4 F4 F4 F4 F4 F4 F4 55 55");
        n++;
    }
    EXPECT_EQ(n, 22);
}

TEST_F(H377, CommandsSayWhichTheyAre)
{
    const struct {
        enum ProtoCmds cmd;
        const char* line;
    } cases[] = {
        {PROTOCMD_CHECK_AUTOBIND, "=>H377 : cmd 3 PROTOCMD_CHECK_AUTOBIND\n"},
        {PROTOCMD_NUMCHAN, "=>H377 : cmd 4 PROTOCMD_NUMCHAN\n"},
        {PROTOCMD_DEFAULT_NUMCHAN, "=>H377 : cmd 5 PROTOCMD_DEFAULT_NUMCHAN\n"},
        {PROTOCMD_CURRENT_ID, "=>H377 : cmd 6 PROTOCMD_CURRENT_ID\n"},
        {PROTOCMD_TELEMETRYSTATE, "=>H377 : cmd 10 PROTOCMD_TELEMETRYSTATE\n"},
        {PROTOCMD_RESET, ""},
        {PROTOCMD_DEINIT, ""},
        {PROTOCMD_GETOPTIONS, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(command(H377_Cmds, c.cmd), c.line) << c.cmd;
    // Fixed ID 7 does not bind on a plain start, so binding seen below comes from the command
    // itself.
    Model.fixed_id = 7;
    const std::string bind = command(H377_Cmds, PROTOCMD_BIND);
    EXPECT_EQ(bind.substr(0, bind.find('\n') + 1), "=>H377 : initialize, bind=0x01, Model.fixed_id=0x07 \n");
    // 29 is the length of this line with its newline, so it must close the output; a change to the
    // text needs a new count.
    EXPECT_EQ(bind.substr(bind.size() - 29), "=>H377 : cmd 2 PROTOCMD_BIND\n");
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "asked to bind with a fixed ID that would not";
}

TEST_F(H377, ChannelDataIsPrintedWithItsPrefixWhenItChanges)
{
    Model.fixed_id = 7;
    Model.num_channels = 4;
    Channels[2] = 10000;  // reversed: 1000 - 950 = 50
    Channels[4] = 10000;  // beyond the 4 channels: 500
    SpiLog log;
    command(H377_Cmds, PROTOCMD_INIT);
    // Capturing begins after the start, which keeps the set-up lines out. The run to 3700 covers
    // the packets at 1800, 2700 and 3600.
    ConsoleCapture console;
    run_until(1000 + 3 * 900);
    std::string expected;
    for (int i = 0; i < 8; i++) {
        const int value = i == 2 ? 50 : 500;
        expected += "=>H377 : ch[" + std::to_string(i) + "]=" + std::to_string(value) + ",  payload[" +
                    std::to_string(i) + "]=" + std::to_string(value & 0xFF) + "\n";
    }
    // Each byte packs the high bits of four channels, the lowest channel in the lowest bits: 1 + 1
    // * 4 + 0 * 16 + 1 * 64 = 69.
    expected += "=>H377 : payload[8]=69\n=>H377 : payload[9]=85\n";  // pairs 1 1 0 1, 1 1 1 1
    EXPECT_EQ(console.finish(), expected) << "once for three equal packets";
    EXPECT_EQ(hex(payloads(log).back().bytes), "F4 F4 32 F4 F4 F4 F4 F4 45 55");
}

}  // namespace
