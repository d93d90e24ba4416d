// The FrSky one-way protocol on the headless board: the ID and its check
// seed, the chip set-up, the bind packets, the hop sequence, the data
// packets with their check byte, the power refresh and the commands.
//
// The transmitter ID is the low 16 bits of what the emulated board's
// serial number AA BB CC DD EE FF 11 22 33 44 55 66 and the model's fixed
// ID give through the random generator from 0x7649ECA9: F825 for fixed ID
// 0. Its check seed is the reflected CRC-8 (0x83) from 0x6B over F8 25:
// 1A. The check bytes below (CRC-8, 0x07, most significant bit first,
// from 0x93 for bind packets and from the seed for data) were worked out
// from that rule over the bytes shown before them.
#include "protocol/cc2500_fixture.h"
#include "protocol/frsky1way_cc2500.h"

namespace {

class Frsky1way : public Cc2500Test {
protected:
    void SetUp() override
    {
        Cc2500Test::SetUp();
        Model.protocol = PROTOCOL_FRSKY1WAY;
        Model.num_channels = 4;
    }
};

TEST_F(Frsky1way, TheStartPrintsTheIdAndItsSeedForEachFixedId)
{
    const struct {
        u32 fixed_id;
        const char* line;
    } cases[] = {
        {0, "f825 - 1a\n"},
        {1, "3827 - b4\n"},
        {123456, "f9c5 - cb\n"},
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ(command(FRSKY1WAY_Cmds, PROTOCMD_INIT), c.line) << "fixed ID " << c.fixed_id;
    }
}

TEST_F(Frsky1way, ABoundStartSetsUpTheChipAndSendsDataAtOnce)
{
    Model.proto_opts[0] = 2;   // fine
    Model.proto_opts[1] = -1;  // coarse: -1 - 99 = -100 = 9C
    SpiLog log;
    command(FRSKY1WAY_Cmds, PROTOCMD_INIT);
    EXPECT_EQ(trace(log, 0, 0),
              "0: 17 0C\n0: 18 18\n0: 06 FF\n0: 07 04\n0: 08 05\n0: 3E FE\n0: 0B 08\n0: 0C 02\n0: 0D 5C\n"
              "0: 0E 58\n0: 0F 9C\n0: 10 AA\n0: 11 10\n0: 12 93\n0: 13 23\n0: 14 7A\n0: 15 41\n0: 19 16\n"
              "0: 1A 6C\n0: 1B 43\n0: 1C 40\n0: 1D 91\n0: 21 56\n0: 22 10\n0: 23 A9\n0: 24 0A\n0: 25 00\n"
              "0: 26 11\n0: 29 59\n0: 2C 88\n0: 2D 31\n0: 2E 0B\n0: 03 07\n0: 09 00\n"
              // transmit mode, power 10 mW, idle
              "0: 02 6F\n0: 00 2F\n0: 3E A9\n0: 36\n");
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0) << "never binds by itself";
    run_until(10000);
    // seed 1 * 0xAA = 170 (AA 00): hop 170 mod 50 = 20, channel 20 * 5 + 6 = 106 (6A).
    EXPECT_EQ(trace(log, 1, 10000),
              "10000: 36\n10000: 0A 6A\n10000: 3B\n"
              "10000: 7F 0E 25 F8 AA 00 0F C8 08 C8 08 C8 08 C8 08 C0\n10000: 35\n");
}

// seed = seed * 0xAA mod 0x7673, hop = (seed AND FF) mod 50, channel
// hop * 5 + 6; byte 5 0F, F0, 0F, F0, 00 over the five states; the power
// is written again in the fifth; a packet every 9006 units.
TEST_F(Frsky1way, DataPacketsFollowTheHopSequenceAndTheFiveStates)
{
    SpiLog log;
    command(FRSKY1WAY_Cmds, PROTOCMD_INIT);
    run_until(55030);
    const struct {
        u32 at;
        u8 channel;
        const char* bytes;
    } expected[] = {
        {10000, 106, "0E 25 F8 AA 00 0F C8 08 C8 08 C8 08 C8 08 C0"},  // seed 170
        {19006, 146, "0E 25 F8 E4 70 F0 C8 08 C8 08 C8 08 C8 08 57"},  // 28900 = 70E4: E4 = 228, hop 28
        {28012, 66, "0E 25 F8 A2 02 0F C8 08 C8 08 C8 08 C8 08 E8"},   // 674 = 02A2: 162, hop 12
        {37018, 51, "0E 25 F8 3B 5C F0 C8 08 C8 08 C8 08 C8 08 B0"},   // 23611 = 5C3B: 59, hop 9
        {46024, 136, "0E 25 F8 E2 2B 00 C8 08 C8 08 C8 08 C8 08 96"},  // 11234 = 2BE2: 226, hop 26
        {55030, 46, "0E 25 F8 3A 74 0F C8 08 C8 08 C8 08 C8 08 CA"},   // 29754 = 743A: 58, hop 8
    };
    const std::vector<SentPacket> packets = sent(log);
    ASSERT_EQ(packets.size(), std::size(expected));
    for (size_t i = 0; i < packets.size(); i++) {
        EXPECT_EQ(packets[i].at, expected[i].at) << "packet " << i;
        EXPECT_EQ(packets[i].channel, expected[i].channel) << "packet " << i;
        EXPECT_EQ(hex_bytes(packets[i].bytes), expected[i].bytes) << "packet " << i;
    }
    // The fifth state refreshes the power before it sends; the others do not.
    EXPECT_EQ(trace(log, 46024, 46024),
              "46024: 36\n46024: 0A 88\n46024: 3E A9\n46024: 3B\n"
              "46024: 7F 0E 25 F8 E2 2B 00 C8 08 C8 08 C8 08 C8 08 96\n46024: 35\n");
    EXPECT_EQ(trace(log, 37018, 37018).find("3E"), std::string::npos);
}

// 16 bits each, low byte first: Channels * 1536 / 10000 + 2248, 0x08C8
// past the model's count, and held at 0 below -146 %.
TEST_F(Frsky1way, ChannelsAreScaledIntoSixteenBitsAndHeldToTheField)
{
    // 10000 gives 3784 = 0EC8; -10000 gives 712 = 02C8; 0 gives 08C8;
    // -20000 gives -824, held at 0 (it would have wrapped to FCC8).
    const struct {
        u8 num_channels;
        const char* bytes;
    } cases[] = {
        {4, "0E 25 F8 AA 00 0F C8 0E C8 02 C8 08 00 00 AC"},
        {2, "0E 25 F8 AA 00 0F C8 0E C8 02 C8 08 C8 08 D1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.num_channels << " channels");
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.num_channels = c.num_channels;
        Channels[0] = 10000;
        Channels[1] = -10000;
        Channels[2] = 0;
        Channels[3] = -20000;
        Channels[4] = 5000;  // a fifth channel is never sent
        SpiLog log;
        command(FRSKY1WAY_Cmds, PROTOCMD_INIT);
        run_until(10000);
        ASSERT_EQ(sent(log).size(), 1u);
        EXPECT_EQ(hex_bytes(sent(log)[0].bytes), c.bytes);
    }
}

// Bind packets: 03 01, the ID, idx = (state mod 10) * 5 and the channels
// idx * 5 + 6, + 11, + 16, + 21, + 26, on channel 0 every 53460 units.
TEST_F(Frsky1way, ABindSendsTwoHundredBindPacketsThenData)
{
    SpiLog log;
    command(FRSKY1WAY_Cmds, PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    run_until(10000 + 53460);
    EXPECT_EQ(trace(log, 1, 63460),
              "10000: 36\n10000: 0A 00\n10000: 3B\n10000: 7F 0E 03 01 25 F8 00 06 0B 10 15 1A 00 00 00 E4\n10000: 35\n"
              "63460: 36\n63460: 0A 00\n63460: 3B\n63460: 7F 0E 03 01 25 F8 05 1F 24 29 2E 33 00 00 00 D8\n63460: 35\n");
    CLOCK_StopTimer();  // the test makes the rest of the calls
    log.clear();
    for (int i = 2; i < 200; i++)
        ASSERT_EQ(FRSKY1WAY_RunCallback(), 53460) << "bind packet " << i;
    const std::vector<SentPacket> binds = sent(log);
    ASSERT_EQ(binds.size(), 198u);
    // State 3: idx 15, channels 81, 86, 91, 96, 101; state 9: idx 45, 231 .. 251.
    EXPECT_EQ(hex_bytes(binds[1].bytes), "0E 03 01 25 F8 0F 51 56 5B 60 65 00 00 00 D8");
    EXPECT_EQ(hex_bytes(binds[7].bytes), "0E 03 01 25 F8 2D E7 EC F1 F6 FB 00 00 00 B6");
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    log.clear();
    EXPECT_EQ(FRSKY1WAY_RunCallback(), 9006);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(hex_bytes(sent(log)[0].bytes), "0E 25 F8 AA 00 0F C8 08 C8 08 C8 08 C8 08 C0");
    EXPECT_EQ(sent(log)[0].channel, 106);
}

TEST_F(Frsky1way, ATrimChangeIsWrittenBeforeTheNextDataPacket)
{
    SpiLog log;
    command(FRSKY1WAY_Cmds, PROTOCMD_INIT);
    run_until(10000);
    Model.proto_opts[0] = -5;  // fine FB
    Model.proto_opts[1] = 3;   // coarse: 3 - 99 = -96 = A0
    run_until(28012);
    EXPECT_EQ(trace(log, 19006, 19006).find("19006: 36\n19006: 0C FB\n19006: 0F A0\n19006: 0A 92\n"), 0u)
        << trace(log, 19006, 19006);
    EXPECT_EQ(trace(log, 28012, 28012).find("28012: 36\n28012: 0A 42\n28012: 3B\n"), 0u)
        << "written once: " << trace(log, 28012, 28012);
}

TEST_F(Frsky1way, CommandsAnswerAsTheRegistrySays)
{
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 4);
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_RESET), 1);
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ((intptr_t)FRSKY1WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(FRSKY1WAY_Cmds(PROTOCMD_GETOPTIONS), nullptr);
    Model.fixed_id = 777;
    EXPECT_EQ((uintptr_t)FRSKY1WAY_Cmds(PROTOCMD_CURRENT_ID), 777u);
}

}  // namespace
