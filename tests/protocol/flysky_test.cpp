// The Flysky protocol on the headless board: the chip set-up, packet
// contents and timing, the hop order, binding with and without a fixed
// ID, the WLToys flags, the commands, and a chip that never calibrates.
// The bytes expected below are worked out by hand from the packet layout.
#include "protocol/a7105_fixture.h"

#include "misc.h"

namespace {

class Flysky : public A7105Test {
protected:
    void SetUp() override
    {
        A7105Test::SetUp();
        Model.protocol = PROTOCOL_FLYSKY;
    }

    // Starts the protocol; returns what it printed.
    static std::string start(enum ProtoCmds cmd = PROTOCMD_INIT)
    {
        ConsoleCapture console;
        FLYSKY_Cmds(cmd);
        return console.finish();
    }
};

// Packet k (from 0) goes out 2400 after the start, then every 1460.
u32 packet_time(unsigned k) { return 2400 + 1460 * k; }

TEST_F(Flysky, StartSetsUpAndCalibratesTheChip)
{
    Model.fixed_id = 0x12345;
    SpiLog log;
    EXPECT_EQ(start(), "");
    const std::vector<Bytes> setup = {
        {0x06, 0x54, 0x75, 0xC5, 0x2A},  // the ID register
        // Every register of the table but 0x00, 0x05, 0x06, 0x23 and 0x32.
        {0x01, 0x42}, {0x02, 0x00}, {0x03, 0x14}, {0x04, 0x00}, {0x07, 0x00}, {0x08, 0x00}, {0x09, 0x00},
        {0x0A, 0x00}, {0x0B, 0x01}, {0x0C, 0x21}, {0x0D, 0x05}, {0x0E, 0x00}, {0x0F, 0x50}, {0x10, 0x9E},
        {0x11, 0x4B}, {0x12, 0x00}, {0x13, 0x02}, {0x14, 0x16}, {0x15, 0x2B}, {0x16, 0x12}, {0x17, 0x00},
        {0x18, 0x62}, {0x19, 0x80}, {0x1A, 0x80}, {0x1B, 0x00}, {0x1C, 0x0A}, {0x1D, 0x32}, {0x1E, 0xC3},
        {0x1F, 0x0F}, {0x20, 0x13}, {0x21, 0xC3}, {0x22, 0x00}, {0x24, 0x00}, {0x25, 0x00}, {0x26, 0x3B},
        {0x27, 0x00}, {0x28, 0x17}, {0x29, 0x47}, {0x2A, 0x80}, {0x2B, 0x03}, {0x2C, 0x01}, {0x2D, 0x45},
        {0x2E, 0x18}, {0x2F, 0x00}, {0x30, 0x01}, {0x31, 0x0F},
        // Standby; IF calibration started, read back, polled once (the
        // echoing bus reads 0: done), its band result read.
        {0xA0}, {0x02, 0x01}, {0x42}, {0x42}, {0x62},
        // VCO current and band, then the VCO on channels 0 and 0xA0, each
        // polled and its band result read; the band register reset.
        {0x24, 0x13}, {0x26, 0x3B}, {0x0F, 0x00}, {0x02, 0x02}, {0x42}, {0x65},
        {0x0F, 0xA0}, {0x02, 0x02}, {0x42}, {0x65}, {0x25, 0x08},
        // Transmit mode (GPIO1 high, GPIO2 low), 150 mW = (3 << 3) | 7, standby.
        {0x0B, 0x33}, {0x0C, 0x31}, {0x28, 0x1F}, {0xA0},
    };
    EXPECT_EQ(bytes_of(log, 0, log.transfers().size()), setup);
    run_until(packet_time(0) - 1);
    EXPECT_TRUE(sent(log).empty()) << "nothing before 2400";
}

TEST_F(Flysky, DataPacketBytes)
{
    Model.fixed_id = 0x12345;
    const s16 values[8] = {0, -10000, 10000, -30121, 2500, -30000, 15000, -1};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    SpiLog log;
    start();
    run_until(packet_time(0));
    const std::vector<A7105Packet> packets = sent(log);
    ASSERT_EQ(packets.size(), 1u);
    // 0x55, the ID low byte first, then each channel as value * 497 / 10000
    // + 1497 (truncated), low byte first, never below 0:
    // 0 -> 1497 = 05D9; -100 % -> 1000 = 03E8; +100 % -> 1994 = 07CA;
    // -30121 -> -1497 + 1497 = 0; 2500 -> 124 + 1497 = 1621 = 0655;
    // -30000 -> -1491 + 1497 = 6; 15000 -> 745 + 1497 = 2242 = 08C2;
    // -1 -> 0 + 1497.
    const Bytes expected = {0x55, 0x45, 0x23, 0x01, 0x00, 0xD9, 0x05, 0xE8, 0x03, 0xCA, 0x07,
                            0x00, 0x00, 0x55, 0x06, 0x06, 0x00, 0xC2, 0x08, 0xD9, 0x05};
    EXPECT_EQ(hex(packets[0].bytes), hex(expected));
    // ID 0x12345: row 5, offset 4; row 5 starts with 150.
    EXPECT_EQ(packets[0].channel, 146);
    EXPECT_EQ(log.transfers().back().bytes, Bytes{A7105_TX}) << "each packet ends with the transmit strobe";
}

TEST_F(Flysky, ChannelCountSetsHowManyChannelsAreSent)
{
    Model.fixed_id = 0x12345;
    for (int i = 0; i < 8; i++)
        Channels[i] = 10000;  // 1994 = 07CA each
    const struct {
        u8 num_channels;
        unsigned sent;
    } cases[] = {{4, 4}, {6, 6}, {8, 8}, {12, 8}, {0, 0}};
    for (const auto& c : cases) {
        restart_clock();
        Model.num_channels = c.num_channels;
        SpiLog log;
        start();
        run_until(packet_time(0));
        const std::vector<A7105Packet> packets = sent(log);
        ASSERT_EQ(packets.size(), 1u) << int(c.num_channels);
        for (unsigned i = 0; i < 8; i++) {
            const u16 value = i < c.sent ? 1994 : 0;
            EXPECT_EQ(packets[0].bytes[5 + 2 * i] | packets[0].bytes[6 + 2 * i] << 8, value)
                << int(c.num_channels) << " channels, channel " << i + 1;
        }
    }
}

TEST_F(Flysky, HopsThroughTheRowOfItsIdWithItsOffset)
{
    const struct {
        u32 id;
        u8 channels[16];
    } cases[] = {
        // Row 5, offset 4: 150 70 130 50 140 60 110 30 100 20 160 80 90 10 120 40, less 4.
        {0x12345, {146, 66, 126, 46, 136, 56, 106, 26, 96, 16, 156, 76, 86, 6, 116, 36}},
        // Row 10, offset 3: 70 150 60 140 80 160 40 120 10 90 30 110 50 130 20 100, less 3.
        {0x3A, {67, 147, 57, 137, 77, 157, 37, 117, 7, 87, 27, 107, 47, 127, 17, 97}},
    };
    for (const auto& c : cases) {
        restart_clock();
        Model.fixed_id = c.id;
        Model.tx_power = TXPOWER_150mW;
        SpiLog log;
        start();
        run_until(packet_time(10));
        Model.tx_power = TXPOWER_10mW;  // (1 << 3) | 5 from the end of this round
        run_until(packet_time(16));
        const std::vector<A7105Packet> packets = sent(log);
        ASSERT_EQ(packets.size(), 17u) << c.id;
        for (unsigned k = 0; k < packets.size(); k++) {
            EXPECT_EQ(packets[k].at, packet_time(k)) << c.id << ", packet " << k + 1;
            EXPECT_EQ(packets[k].bytes[0], 0x55) << c.id << ", packet " << k + 1;
            EXPECT_EQ(packets[k].channel, c.channels[k % 16]) << c.id << ", packet " << k + 1;
        }
        // The power is written again once a round, right after its last packet.
        std::vector<u32> power_writes;
        for (const SpiTransfer& t : log.transfers())
            if (t.bytes == Bytes{A7105_28_TX_TEST, 0x0D})
                power_writes.push_back(t.ms - START_MS);
        EXPECT_EQ(power_writes, std::vector<u32>{packet_time(15)}) << c.id;
    }
}

// Without a fixed ID the protocol binds at every start: three bind
// packets on channel 1, then data on the hop channels of an ID taken
// from the model and transmitter records.
TEST_F(Flysky, BindsWithoutFixedIdAndDerivesTheId)
{
    strcpy(Model.name, "Glider");
    const u32 expected_id = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % 999999;
    SpiLog log;
    start();
    EXPECT_EQ((uintptr_t)FLYSKY_Cmds(PROTOCMD_CURRENT_ID), expected_id);
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(packet_time(2) - 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "still binding before the third bind packet";
    run_until(packet_time(2));
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "binding ends with the third bind packet";
    run_until(packet_time(4));

    const std::vector<A7105Packet> packets = sent(log);
    ASSERT_EQ(packets.size(), 5u);
    const u8 id_bytes[4] = {(u8)expected_id, (u8)(expected_id >> 8), (u8)(expected_id >> 16), (u8)(expected_id >> 24)};
    const u8 row = expected_id & 0x0F, offset = (expected_id >> 4) & 0x0F;
    // The first two channels of each row, as the table gives them.
    const u8 first[16][2] = {{10, 90},  {160, 80}, {10, 90},   {130, 50}, {40, 120}, {150, 70}, {80, 160}, {100, 20},
                             {80, 160}, {100, 20}, {70, 150}, {100, 20}, {70, 150}, {130, 50}, {70, 150}, {100, 20}};
    for (unsigned k = 0; k < packets.size(); k++) {
        const bool bind = k < 3;
        EXPECT_EQ(packets[k].bytes[0], bind ? 0xAA : 0x55) << "packet " << k + 1;
        EXPECT_EQ(Bytes(packets[k].bytes.begin() + 1, packets[k].bytes.begin() + 5), Bytes(id_bytes, id_bytes + 4))
            << "packet " << k + 1;
        EXPECT_EQ(packets[k].channel, bind ? 1 : (u8)(first[row][k - 3] - offset)) << "packet " << k + 1;
    }

    // The same records give the same ID; another model another one.
    restart_clock();
    start();
    EXPECT_EQ((uintptr_t)FLYSKY_Cmds(PROTOCMD_CURRENT_ID), expected_id);
    strcpy(Model.name, "Glider2");
    restart_clock();
    start();
    EXPECT_NE((uintptr_t)FLYSKY_Cmds(PROTOCMD_CURRENT_ID), expected_id);
    EXPECT_LT((uintptr_t)FLYSKY_Cmds(PROTOCMD_CURRENT_ID), 999999u);
}

// With a fixed ID the start is bound; the Bind button restarts with the
// three bind packets, through the framework as the model page does.
TEST_F(Flysky, FixedIdStartsBoundAndBindsOnRequest)
{
    Model.fixed_id = 0x12345;
    SpiLog log;
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0) << "the model page offers Bind";
    EXPECT_EQ(PROTOCOL_CurrentID(), 0x12345u);
    run_until(packet_time(1));
    ASSERT_EQ(sent(log).size(), 2u);

    PROTOCOL_Bind();
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    const u32 bind_at = now();
    run_until(bind_at + packet_time(3));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    const std::vector<A7105Packet> packets = sent(log);
    ASSERT_EQ(packets.size(), 6u);
    const u8 kinds[6] = {0x55, 0x55, 0xAA, 0xAA, 0xAA, 0x55};
    const u8 channels[6] = {146, 66, 1, 1, 1, 146};
    for (unsigned k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].bytes[0], kinds[k]) << "packet " << k + 1;
        EXPECT_EQ(packets[k].channel, channels[k]) << "packet " << k + 1;
    }
    EXPECT_EQ(packets[2].at, bind_at + 2400) << "the restart waits its first delay";
    EXPECT_EQ(packets[5].at, bind_at + packet_time(3));
    PROTOCOL_DeInit();
}

TEST_F(Flysky, WltoysFlagsRideInTheHighBytesOfChannels3And4)
{
    Model.fixed_id = 0x12345;
    Model.num_channels = 4;  // channels 5..8 are not sent, only flagged
    const struct {
        s16 option;
        s16 ch5, ch6, ch7, ch8;
        u8 byte10, byte12;
    } cases[] = {
        // Channels 3 and 4 at 0: high bytes 0x05 (1497 = 0x05D9).
        {1, 0, 0, 0, 0, 0x05, 0x05},  // 0 is not above 0
        {1, 1, 0, 0, 0, 0x05, 0x25},
        {1, 0, 1, 0, 0, 0x45, 0x05},
        {1, 0, 0, 1, 0, 0x85, 0x05},
        {1, 0, 0, 0, 1, 0x05, 0x15},
        {1, 10000, 10000, 10000, 10000, 0xC5, 0x35},
        {1, -10000, -10000, -10000, -10000, 0x05, 0x05},
        {0, 10000, 10000, 10000, 10000, 0x05, 0x05},
    };
    for (const auto& c : cases) {
        restart_clock();
        Model.proto_opts[0] = c.option;
        Channels[4] = c.ch5;
        Channels[5] = c.ch6;
        Channels[6] = c.ch7;
        Channels[7] = c.ch8;
        SpiLog log;
        start();
        run_until(packet_time(0));
        const std::vector<A7105Packet> packets = sent(log);
        ASSERT_EQ(packets.size(), 1u);
        const Bytes& p = packets[0].bytes;
        const std::string what = testing::PrintToString(std::vector<int>{c.option, c.ch5, c.ch6, c.ch7, c.ch8});
        EXPECT_EQ(p[10], c.byte10) << what;
        EXPECT_EQ(p[12], c.byte12) << what;
        EXPECT_EQ(p[9], 0xD9) << what;
        EXPECT_EQ(p[11], 0xD9) << what;
        for (int i = 13; i < 21; i++)
            EXPECT_EQ(p[i], 0) << what << ", byte " << i;
    }
}

TEST_F(Flysky, CommandAnswers)
{
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_SET_TXPOWER), 0);
    Model.fixed_id = 7;
    EXPECT_EQ((intptr_t)FLYSKY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    const char* const* opts = (const char* const*)FLYSKY_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    const char* const expected[] = {"WLToys V9x9", "Off", "On"};
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(opts[i], expected[i]);
    EXPECT_EQ(opts[3], nullptr);
    EXPECT_EQ(opts[4], nullptr);
}

TEST_F(Flysky, ResetAndDeinitStopThePackets)
{
    Model.fixed_id = 0x12345;
    for (ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
        restart_clock();
        SpiLog log;
        start();
        run_until(packet_time(0));
        EXPECT_EQ((intptr_t)FLYSKY_Cmds(cmd), 1) << cmd;
        run_until(packet_time(10));
        EXPECT_EQ(sent(log).size(), 1u) << cmd;
    }
}

// A chip whose calibration fails is set up again a few times; one that
// never calibrates leaves the protocol stopped with a message, and the
// start returns even where the clock does not move.
TEST_F(Flysky, CalibrationFailuresAreRetriedThenReported)
{
    const std::string failed = "Flysky: the A7105 did not calibrate in 3 tries; not started\n";
    const struct {
        const char* what;
        int calc_busy;
        u32 ms_per_calc_read;
        u8 if_calib, vco_band;
        unsigned vco_band_fails_from;
        unsigned tries;
        bool started;
    } cases[] = {
        {"busy for a few reads", 5, 0, 0, 0, 0, 1, true},
        {"never done, clock standing", -1, 0, 0, 0, 0, 3, false},
        {"never done, clock running", -1, 1, 0, 0, 0, 3, false},
        {"slower than 500 ms once", 600, 1, 0, 0, 0, 2, true},
        {"IF band failure", 0, 0, A7105_MASK_FBCF, 0, 0, 3, false},
        {"VCO band failure", 0, 0, 0, A7105_MASK_VBCF, 0, 3, false},
        {"VCO band failure on channel 0xA0", 0, 0, 0, 0, 2, 3, false},
    };
    Model.fixed_id = 0x12345;
    for (const auto& c : cases) {
        restart_clock();
        FakeA7105 chip;
        chip.calc_busy = c.calc_busy;
        chip.ms_per_calc_read = c.ms_per_calc_read;
        chip.regs[A7105_22_IF_CALIB_I] = c.if_calib;
        chip.regs[A7105_25_VCO_SBCAL_I] = c.vco_band;
        chip.vco_band_fails_from = c.vco_band_fails_from;
        use_chip(chip);
        SpiLog log;
        EXPECT_EQ(start(), c.started ? "" : failed) << c.what;
        unsigned tries = 0;
        for (const SpiTransfer& t : log.transfers())
            tries += t.bytes.size() == 5 && t.bytes[0] == A7105_06_ID_DATA;
        EXPECT_EQ(tries, c.tries) << c.what;
        const u32 started_at = now();
        run_until(started_at + packet_time(2));
        EXPECT_EQ(sent(log).size(), c.started ? 3u : 0u) << c.what;
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << c.what;
        EMU_SpiAnswer(nullptr, nullptr);
    }
}

}  // namespace
