// The Skyartec protocol on the headless board: the chip set-up, the ID
// from the fixed ID or the chip's part number and version with the rule
// for zero bytes, the twelve-slot cycle, the bind and data packets with
// their check bytes, and the end of binding.
#include "protocol/cc2500_fixture.h"
#include "protocol/skyartec_cc2500.h"

namespace {

class Skyartec : public Cc2500Test {
protected:
    void SetUp() override
    {
        Cc2500Test::SetUp();
        Model.protocol = PROTOCOL_SKYARTEC;
        Model.num_channels = 7;
    }
};

TEST_F(Skyartec, TheStartSetsUpTheChipAndReadsItsPartAndVersion)
{
    SpiLog log;
    EXPECT_EQ(command(SKYARTEC_Cmds, PROTOCMD_INIT), "");
    EXPECT_EQ(trace(log, 0, 0),
              "0: 16 07\n0: 17 30\n0: 1E 87\n0: 1F 6B\n0: 20 F8\n0: 2A 7F\n0: 2B 3F\n0: 0B 09\n0: 0C 00\n"
              "0: 0D 5D\n0: 0E 93\n0: 0F B1\n0: 10 2D\n0: 11 20\n0: 12 73\n0: 13 22\n0: 14 F8\n0: 0A CD\n"
              "0: 15 50\n0: 21 B6\n0: 22 10\n0: 18 18\n0: 19 1D\n0: 1A 1C\n0: 1B C7\n0: 1C 00\n0: 1D B2\n"
              "0: 23 EA\n0: 24 0A\n0: 25 00\n0: 26 11\n0: 29 59\n0: 2C 88\n0: 2D 31\n0: 2E 0B\n0: 07 05\n"
              "0: 08 05\n0: 09 43\n0: 06 FF\n0: 04 13\n0: 05 18\n"
              // transmit mode, power 10 mW, flush TX, flush RX, SXOFF, idle
              "0: 02 6F\n0: 00 2F\n0: 3E A9\n0: 3B\n0: 3A\n0: 32\n0: 36\n"
              // part number, version (0 on the echoing bus)
              "0: F0 00\n0: F1 00\n");
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "the framework's bind state is not used";
}

// Seen in the bind packet (bytes 4..7, most significant first) and the
// data packets' sync word, address and channel.
TEST_F(Skyartec, TheIdComesFromTheFixedIdOrTheChip)
{
    const struct {
        const char* what;
        u32 fixed_id;
        u8 partnum, version;
        u32 id;
    } cases[] = {
        {"echoing bus: part and version 0", 0, 0x00, 0x00, 0xB2C54A2F},
        // B2C54A2F XOR (1 + 1 << 16)
        {"fixed ID 1", 1, 0x80, 0x03, 0xB2C44A2E},
        // XOR 80 << 24, 03 << 16, (30 | 08) << 8, (800 | 0) << 8
        {"part 80, version 03", 0, 0x80, 0x03, 0x32CE722F},
        // B1D1002F + 002F0000 = B200002F clears the top and the lowest
        // byte: B2 goes into the lowest byte, the top stays 0.
        {"top byte 0", 0xB1D1002F, 0, 0, 0x00C54AB2},
        // 68964A2F + 4A2F0000 = B2C54A2F clears all four: B2, C5 and 4A
        // all go into the lowest byte (FF), which is then no longer 0.
        {"all bytes 0", 0x68964A2F, 0, 0, 0x000000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCc2500 chip;
        chip.partnum = c.partnum;
        chip.version = c.version;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.fixed_id = c.fixed_id;
        SpiLog log;
        command(SKYARTEC_Cmds, PROTOCMD_INIT);
        const bool asked = trace(log, 0, 0).find("0: F0 00\n0: F1 00\n") != std::string::npos;
        EXPECT_EQ(asked, c.fixed_id == 0) << "the chip is asked only without a fixed ID";
        run_until(16000);
        const std::vector<SentPacket> packets = sent(log);
        ASSERT_EQ(packets.size(), 2u);
        const Bytes& bind = packets[0].bytes;
        const u32 id = (u32)bind[4] << 24 | (u32)bind[5] << 16 | (u32)bind[6] << 8 | bind[7];
        EXPECT_EQ(id, c.id) << std::hex << id;
        char sync[128];
        snprintf(sync, sizeof(sync), "16000: 04 %02X\n16000: 05 %02X\n16000: 09 %02X\n16000: 0A %02X\n16000: 3B\n",
                 (u8)c.id, (u8)(c.id >> 8), (u8)(c.id >> 16), (u8)(c.id >> 24));
        EXPECT_EQ(trace(log, 16000, 16000).find(sync), 0u) << trace(log, 16000, 16000);
        EXPECT_EQ(packets[1].bytes[1], (u8)(c.id >> 16));
        EXPECT_EQ((uintptr_t)SKYARTEC_Cmds(PROTOCMD_CURRENT_ID), c.fixed_id);
    }
}

// A 36 ms cycle of twelve 3 ms slots: a packet in each even slot, an idle
// strobe in each odd one, the power refreshed in the last; the first slot
// of a binding cycle carries the bind packet on sync word, address and
// channel 7D.
TEST_F(Skyartec, TheCycleSendsABindPacketFirstThenFiveDataPackets)
{
    Model.fixed_id = 1;  // ID B2C44A2E
    SpiLog log;
    command(SKYARTEC_Cmds, PROTOCMD_INIT);
    run_until(10000 + 12 * 3000);
    // bind: 0B 7D 01 01, the ID, 00 00, byte 1 of the ID (C4), XOR of bytes 3..10:
    // 01 ^ B2 ^ C4 ^ 4A ^ 2E ^ C4 = D7.
    // data: 13, C4, 01, seven centred channels 640 = 02 80, XOR of 3..16
    // (seven pairs 02 ^ 80) 82, XOR of 3..14 (six pairs) 00, sum of the
    // high bytes 3, 5, .. 13: 6 * 2 = 0C.
    std::string expected =
        "10000: 04 7D\n10000: 05 7D\n10000: 09 7D\n10000: 0A 7D\n10000: 3B\n"
        "10000: 7F 0B 7D 01 01 B2 C4 4A 2E 00 00 C4 D7\n10000: 35\n13000: 36\n";
    for (u32 t = 16000; t <= 40000; t += 6000) {
        const std::string at = std::to_string(t) + ": ";
        const std::string idle = std::to_string(t + 3000) + ": ";
        expected += at + "04 2E\n" + at + "05 4A\n" + at + "09 C4\n" + at + "0A B2\n" + at + "3B\n" + at +
                    "7F 13 C4 01 02 80 02 80 02 80 02 80 02 80 02 80 02 80 82 00 0C\n" + at + "35\n" + idle + "36\n";
    }
    expected += "43000: 3E A9\n";
    // The next cycle begins with a bind packet again.
    expected += "46000: 04 7D\n46000: 05 7D\n46000: 09 7D\n46000: 0A 7D\n46000: 3B\n"
                "46000: 7F 0B 7D 01 01 B2 C4 4A 2E 00 00 C4 D7\n46000: 35\n";
    EXPECT_EQ(trace(log, 1, 46000), expected);
}

// Channels * 640 / 10000 + 640, held to 0 .. 1280, high byte first;
// every one of the seven is sent, whatever the model's count.
TEST_F(Skyartec, ChannelsAreScaledAndHeldAndTheCheckBytesFollow)
{
    Model.fixed_id = 1;
    Model.num_channels = 3;
    const s16 values[7] = {0, 10000, -10000, 5000, 20000, -2500, 100};
    for (int i = 0; i < 7; i++)
        Channels[i] = values[i];
    SpiLog log;
    command(SKYARTEC_Cmds, PROTOCMD_INIT);
    run_until(16000);
    ASSERT_EQ(sent(log).size(), 2u);
    // 640 = 02 80, 1280 = 05 00, 0 = 00 00, 960 = 03 C0, 20000 held at
    // 1280 = 05 00, 480 = 01 E0, 646 = 02 86. XOR of 3..16: 24; XOR of
    // 3..14: A0; sum 02 + 05 + 00 + 03 + 05 + 01 = 10.
    EXPECT_EQ(hex_bytes(sent(log)[1].bytes), "13 C4 01 02 80 05 00 00 00 03 C0 05 00 01 E0 02 86 24 A0 10");
}

// Bind packets go out in the first slot of each of the first 10000
// cycles after every start; then "Done binding".
TEST_F(Skyartec, BindingEndsAfterTenThousandCycles)
{
    command(SKYARTEC_Cmds, PROTOCMD_INIT);
    CLOCK_StopTimer();  // the test makes the calls
    {
        ConsoleCapture console;
        for (int i = 0; i < 12 * 9999; i++)
            ASSERT_EQ(SKYARTEC_RunCallback(), 3000);
        EXPECT_EQ(console.finish(), "");
    }
    SpiLog log;
    ConsoleCapture console;
    for (int i = 0; i < 24; i++)
        SKYARTEC_RunCallback();
    EXPECT_EQ(console.finish(), "Done binding\n");
    const std::vector<SentPacket> packets = sent(log);
    ASSERT_EQ(packets.size(), 12u);
    EXPECT_EQ(packets[0].bytes.size(), 12u) << "the 10000th bind packet";
    for (size_t i = 1; i < packets.size(); i++)
        EXPECT_EQ(packets[i].bytes.size(), 20u) << "packet " << i;

    // A new start binds again.
    command(SKYARTEC_Cmds, PROTOCMD_BIND);
    CLOCK_StopTimer();
    log.clear();
    SKYARTEC_RunCallback();
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(sent(log)[0].bytes.size(), 12u);
}

TEST_F(Skyartec, CommandsAnswerAsTheRegistrySays)
{
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_NUMCHAN), 7);
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 7);
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_RESET), 1);
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ((intptr_t)SKYARTEC_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ(SKYARTEC_Cmds(PROTOCMD_GETOPTIONS), nullptr);
}

}  // namespace
