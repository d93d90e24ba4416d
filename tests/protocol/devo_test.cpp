// The DEVO protocol on the headless board: start-up, binding, packet
// contents and timing, hopping, the fixed ID and the commands. The bytes
// expected below are worked out by hand from the packet layout.
#include "protocol/devo_fixture.h"

#include <string>

namespace {

using Bytes = std::vector<u8>;

std::vector<Bytes> bytes_of(const SpiLog& log, size_t from, size_t count)
{
    std::vector<Bytes> out;
    for (size_t i = from; i < from + count && i < log.transfers().size(); i++)
        out.push_back(log.transfers()[i].bytes);
    return out;
}

// Transfers seen at one moment, as "HEX HEX ..." lines.
std::string at(const SpiLog& log, u32 ms)
{
    std::string s;
    for (const SpiTransfer& t : log.transfers()) {
        if (t.ms != DevoTest::START_MS + ms)
            continue;
        char b[4];
        for (u8 v : t.bytes) {
            snprintf(b, sizeof(b), "%02X ", v);
            s += b;
        }
        s += "\n";
    }
    return s;
}

std::string kinds(const std::vector<Sent>& packets, size_t count)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < count && i < packets.size(); i++) {
        snprintf(b, sizeof(b), "%02X ", packets[i].bytes[0]);
        s += b;
    }
    return s;
}

const char* const SOP_ROW0 = "A2 3C 37 CC 91 E2 F8 CC 91 \n";

using Devo = DevoTest;

TEST_F(Devo, StartSetsUpTheChipAndPicksTheQuietestChannels)
{
    SpiLog log;
    EXPECT_EQ(start(), "Radio Channels: 04 08 0c\n");

    const std::vector<Bytes> setup = {
        {0x9D, 0x38}, {0x83, 0x0E}, {0x86, 0x4A}, {0x8B, 0x00}, {0x90, 0xA4}, {0x91, 0x05}, {0x92, 0x0E},
        {0x9B, 0x55}, {0x9C, 0x05}, {0xB2, 0x3C}, {0xB5, 0x14}, {0xB9, 0x01}, {0x9E, 0x10}, {0x9F, 0x00},
        {0x81, 0x10}, {0x8F, 0x10}, {0xA7, 0x02}, {0xA8, 0x02}, {0x8F, 0x28},
        // manufacturer ID
        {0xA5, 0xFF}, {0x25, 0, 0, 0, 0, 0, 0}, {0xA5, 0x00},
        // transmit mode, CRC seed 0, SOP code row 0
        {0x8F, 0x2C}, {0x8E, 0x80}, {0x95, 0x00}, {0x96, 0x00}, {0xA2, 0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91},
    };
    EXPECT_EQ(bytes_of(log, 0, setup.size()), setup);
    // After the channel scan: tuned to the first channel, nothing sent yet.
    ASSERT_FALSE(log.transfers().empty());
    EXPECT_EQ(log.transfers().back().bytes, (Bytes{0x80, 0x04}));

    // The ID from an all-zero chip ID and channels 4, 8, 12: 4 << 16 | 8 << 8 | 12.
    EXPECT_EQ((uintptr_t)DEVO_Cmds(PROTOCMD_CURRENT_ID), 264204u);
    EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(2399);
    EXPECT_TRUE(sent(log).empty());
}

// One run of 24 packets: four of binding, then data with a beacon every
// tenth packet, one packet every 2400 units from the start.
class DevoRun : public DevoTest {
protected:
    void SetUp() override
    {
        DevoTest::SetUp();
        const s16 values[8] = {-10000, 5, 10000, 2500, -1, 16000, -2500, 0};
        for (int i = 0; i < 8; i++)
            Channels[i] = values[i];
        Model.limits[0] = failsafe(-50, true);
        Model.limits[1] = failsafe(33, false);
        Model.limits[2] = failsafe(100, true);
        Model.limits[7] = failsafe(7, true);
        Model.limits[9] = failsafe(9, true);  // beyond the model's 8 channels
        start();
    }

    static Limit failsafe(s8 percent, bool enabled)
    {
        Limit l = {};
        l.failsafe = percent;
        l.flags = enabled ? CH_FAILSAFE_EN : 0;
        return l;
    }

    SpiLog log;
};

TEST_F(DevoRun, BindsWithFourPacketsThenSendsDataAndBeacons)
{
    run_until(9599);
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "still binding before the fourth packet";
    run_until(9600);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "binding ends with the fourth packet";
    run_until(24 * 2400 + 1);

    const std::vector<Sent> packets = sent(log);
    ASSERT_EQ(packets.size(), 24u);
    for (size_t k = 0; k < packets.size(); k++)
        EXPECT_EQ(packets[k].at, 2400 * (k + 1)) << "packet " << k + 1;
    EXPECT_EQ(kinds(packets, 24), "8A 8B 8A 8C "                   // bind, data 1-4, bind, data 5-8
                                  "8B 8C 8B 8C 8B 8C 8B 87 "       // bound: 7 data, beacon
                                  "8C 8B 8C 8B 8C 8B 8C 8B 8C 87 "  // 9 data, beacon
                                  "8B 8C ");
}

TEST_F(DevoRun, PacketBytes)
{
    run_until(12 * 2400);
    const std::vector<Sent> packets = sent(log);
    ASSERT_EQ(packets.size(), 12u);
    // With an all-zero chip ID scrambling changes nothing, so the bytes read plain.
    const struct {
        int number;
        Packet bytes;
    } cases[] = {
        // Bind: counter 3, channels 4 8 12, chip ID, 3 more on this channel,
        // next channels, ID 264204 = 0x04080C low byte first.
        {1, {0x8A, 0x03, 0x00, 0x04, 0x08, 0x0C, 0, 0, 0, 0, 0x03, 0x08, 0x0C, 0x0C, 0x08, 0x04}},
        // Channels 1-4 at -100 %, 0.05 %, 100 %, 25 %: 1600 = 0x0640 with
        // the sign in bit 7, 0, 1600, 400 = 0x0190.
        {2, {0x8B, 0x40, 0x06, 0x00, 0x00, 0x40, 0x06, 0x90, 0x01, 0x8B, 0x02, 0x08, 0x0C, 0x0C, 0x08, 0x04}},
        // Channels 5-8 at -0.01 % (truncates to 0, no sign), 160 % = 2560,
        // -25 % (sign in bit 5), 0; last packet on this channel.
        {4, {0x8C, 0x00, 0x00, 0x00, 0x0A, 0x90, 0x01, 0x00, 0x00, 0x2B, 0x00, 0x08, 0x0C, 0x0C, 0x08, 0x04}},
        // Beacon on channel 12, whose next two are 4 and 8: failsafe -50 %,
        // 100 % and 7 % on channels 1, 3 and 8; channel 2 is not enabled.
        {12, {0x87, 0xCE, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x07, 0xA1, 0x00, 0x04, 0x08, 0x0C, 0x08, 0x04}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(packets[c.number - 1].bytes), hex(c.bytes)) << "packet " << c.number;
}

TEST_F(DevoRun, HopsEveryFourPacketsWithThePowerOfTheModel)
{
    run_until(2 * 2400);
    Model.tx_power = TXPOWER_1mW;  // TX_CFG 0x0A from the next hop on
    run_until(21 * 2400);
    const std::vector<Tune> seen = hops(log);
    ASSERT_EQ(seen.size(), 5u);
    const Tune expected[] = {{10500, 8}, {20100, 12}, {29700, 4}, {39300, 8}, {48900, 12}};
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].at, expected[i].at) << "hop " << i;
        EXPECT_EQ(seen[i].channel, expected[i].channel) << "hop " << i;
    }
    // After the fourth packet: bound codes (an all-zero chip ID gives seed
    // 0x0101 and row 0), then receive set-up skipped, transmit mode, hop.
    const std::string after_bind = at(log, 10500);
    const std::string bound_codes = "8F 2C \n8E 80 \n95 01 \n96 01 \n" + std::string(SOP_ROW0) + "83 0A \n";
    EXPECT_NE(after_bind.find(bound_codes), std::string::npos) << after_bind;
    EXPECT_NE(after_bind.find("8F 2C \n8E 80 \n83 0A \n80 08 \n"), std::string::npos) << after_bind;
}

// With a fixed ID the protocol starts bound; Bind then marks the next
// four data packets as binding.
TEST_F(Devo, FixedIdStartsBoundAndBindsOnRequest)
{
    Model.fixed_id = 0x0A1B2C;
    SpiLog log;
    start();
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ((uintptr_t)DEVO_Cmds(PROTOCMD_CURRENT_ID), 0x0A1B2Cu);
    // Tuned, then straight to the bound codes.
    const std::string tail = at(log, 0);
    EXPECT_NE(tail.find("80 04 \n8F 2C \n8E 80 \n95 01 \n96 01 \n" + std::string(SOP_ROW0) + "83 0E \n"), std::string::npos)
        << tail;

    run_until(3 * 2400);
    DEVO_Cmds(PROTOCMD_BIND);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(6 * 2400);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(7 * 2400);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "cleared by the fourth data packet after Bind";
    run_until(10 * 2400);

    const std::vector<Sent> packets = sent(log);
    ASSERT_EQ(packets.size(), 10u);
    EXPECT_EQ(kinds(packets, 10), "8B 8C 8B 8C 8B 8C 8B 8C 8B 87 ");
    // Byte 10: 10 = fixed ID, 11 = fixed ID while binding; low bits 3 - packet on channel.
    const u8 byte10[10] = {0x83, 0x82, 0x81, 0xC0, 0xC3, 0xC2, 0xC1, 0x80, 0x83, 0x82};
    for (size_t k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].bytes[10], byte10[k]) << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[13], 0x2C) << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[14], 0x1B) << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[15], 0x0A) << "packet " << k + 1;
    }
}

TEST_F(Devo, BindWithoutFixedIdSendsIdZero)
{
    SpiLog log;
    start();
    run_until(5 * 2400);
    DEVO_Cmds(PROTOCMD_BIND);
    run_until(6 * 2400);
    const std::vector<Sent> packets = sent(log);
    ASSERT_EQ(packets.size(), 6u);
    EXPECT_EQ(packets[5].bytes[10] & 0xC0, 0xC0);
    EXPECT_EQ(packets[5].bytes[13] | packets[5].bytes[14] | packets[5].bytes[15], 0);
    EXPECT_EQ((uintptr_t)DEVO_Cmds(PROTOCMD_CURRENT_ID), 0u);
}

// The model's channel count sets the packet types: groups of four, a
// beacon every tenth packet, the upper failsafe half in every other
// beacon once there are more than eight channels.
TEST_F(Devo, ChannelCountSetsThePacketKinds)
{
    const struct {
        u8 model_channels;
        const char* kinds;
    } cases[] = {
        {5, "8B 8C 8B 8C 8B 8C 8B 8C 8B 87 8C 8B 8C 8B 8C 8B 8C 8B 8C 87 "},
        {12, "CB CC CD CB CC CD CB CC CD C7 CB CC CD CB CC CD CB CC CD C8 "},
        {3, "4B 4B 4B 4B 4B 4B 4B 4B 4B 47 4B 4B 4B 4B 4B 4B 4B 4B 4B 47 "},
        // Counts a damaged model might hold stay within 4..12 channels.
        {0, "4B 4B 4B 4B 4B 4B 4B 4B 4B 47 4B 4B 4B 4B 4B 4B 4B 4B 4B 47 "},
        {16, "CB CC CD CB CC CD CB CC CD C7 CB CC CD CB CC CD CB CC CD C8 "},
    };
    Model.fixed_id = 1;
    for (const auto& c : cases) {
        SpiLog log;
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.num_channels = c.model_channels;
        start();
        run_until(20 * 2400);
        EXPECT_EQ(kinds(sent(log), 20), c.kinds) << int(c.model_channels);
    }
}

TEST_F(Devo, UpperFailsafeBeacon)
{
    Model.fixed_id = 1;
    Model.num_channels = 12;
    Model.limits[8].failsafe = -100;
    Model.limits[8].flags = CH_FAILSAFE_EN;
    Model.limits[11].failsafe = 1;
    Model.limits[11].flags = CH_FAILSAFE_EN;
    Model.limits[10].failsafe = 55;  // not enabled
    SpiLog log;
    start();
    run_until(20 * 2400);
    const Packet beacon = sent(log).at(19).bytes;
    EXPECT_EQ(beacon[0], 0xC8);
    EXPECT_EQ(beacon[1], 0x9C);
    EXPECT_EQ(beacon[2], 0x00);
    EXPECT_EQ(beacon[3], 0x00);
    EXPECT_EQ(beacon[4], 0x01);
    EXPECT_EQ(beacon[9], 0x90);
}

// A chip with a non-zero manufacturer ID: the derived ID, the bound codes
// and the scrambling all depend on it.
TEST_F(Devo, ChipIdScramblesAndPicksTheBoundCodes)
{
    FakeCyrf chip;
    const u8 mfg[6] = {0x13, 0xC4, 0x56, 0x78, 0x9A, 0xBC};
    memcpy(chip.mfg, mfg, 6);
    use_chip(chip);
    Channels[0] = -10000;
    SpiLog log;
    start();
    // (4^13^78) << 16 | (8^C4^9A) << 8 | (0C^56^BC) = 0x6F56E6 = 7296742 -> 296742 = 0x048726
    EXPECT_EQ((uintptr_t)DEVO_Cmds(PROTOCMD_CURRENT_ID), 296742u);
    run_until(4 * 2400 + 900);

    const std::vector<Sent> packets = sent(log);
    ASSERT_EQ(packets.size(), 4u);
    // The bind packet is plain apart from the ID bytes, XORed with the chip ID.
    const Packet bind = {0x8A, 0x03, 0x00, 0x04, 0x08, 0x0C, 0x13, 0xC4, 0x56, 0x78,
                         0x03, 0x08, 0x0C, 0x26 ^ 0x13, 0x87 ^ 0xC4, 0x04 ^ 0x56};
    EXPECT_EQ(hex(packets[0].bytes), hex(bind));
    const Packet data = {0x8B, 0x40, 0x06, 0, 0, 0, 0, 0, 0, 0x8B, 0x02, 0x08, 0x0C, 0x26, 0x87, 0x04};
    EXPECT_EQ(hex(packets[1].bytes), hex(scrambled(data, mfg)));
    // Seed 13 + (C4 >> 6) + 56 = 0x6C in both halves; row (13*4 + C4 + 56) mod 256 = 0x66 = 102 -> 2.
    const std::string codes = "95 6C \n96 6C \nA2 EF 64 B0 2A D2 8F B1 2A \n";
    EXPECT_NE(at(log, 4 * 2400 + 900).find(codes), std::string::npos) << at(log, 4 * 2400 + 900);
}

// Whether the chip reports its transmits complete decides, without
// telemetry, whether the protocol ever hops or takes the bound codes.
TEST_F(Devo, TransmitCompletionAndHopping)
{
    const struct {
        const char* what;
        s16 telemetry_option;
        u8 tx_irq;
        std::vector<u32> hops;
        bool bound_codes;
    } cases[] = {
        {"telemetry, echoing bus", 0, 0x00, {10500, 20100, 29700, 39300}, true},
        {"telemetry, completes", 0, 0x02, {10500, 20100, 29700, 39300}, true},
        {"plain, completes", 1, 0x02, {10800, 20400, 30000, 39600}, true},
        {"plain, echoing bus", 1, 0x00, {}, false},
    };
    for (const auto& c : cases) {
        FakeCyrf chip;
        chip.tx_irq = c.tx_irq;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.proto_opts[0] = c.telemetry_option;
        SpiLog log;
        start();
        run_until(16 * 2400 + 1300);
        std::vector<u32> hop_times;
        for (const Tune& t : hops(log))
            hop_times.push_back(t.at);
        EXPECT_EQ(hop_times, c.hops) << c.what;
        const bool seeded = log.text().find("CYRF6936: 95 01\n") != std::string::npos;
        EXPECT_EQ(seeded, c.bound_codes) << c.what;
        const std::vector<Sent> packets = sent(log);
        ASSERT_EQ(packets.size(), 16u) << c.what;
        for (size_t k = 0; k < packets.size(); k++)
            EXPECT_EQ(packets[k].at, 2400 * (k + 1)) << c.what << ", packet " << k + 1;
    }
}

TEST_F(Devo, CommandAnswers)
{
    EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_SET_TXPOWER), 0);
    const char* const* opts = (const char* const*)DEVO_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    EXPECT_STREQ(opts[0], "Telemetry");
    EXPECT_STREQ(opts[1], "On");
    EXPECT_STREQ(opts[2], "Off");
    EXPECT_EQ(opts[3], nullptr);
    EXPECT_EQ(opts[4], nullptr);
    for (s16 option : {0, 1, 2}) {
        Model.proto_opts[0] = option;
        EXPECT_EQ((intptr_t)DEVO_Cmds(PROTOCMD_TELEMETRYSTATE), option == 0 ? PROTO_TELEM_ON : PROTO_TELEM_OFF)
            << option;
    }
}

TEST_F(Devo, ResetAndDeinitStopThePackets)
{
    for (ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        start();
        run_until(2400);
        EXPECT_EQ((intptr_t)DEVO_Cmds(cmd), 1) << cmd;
        run_until(10 * 2400);
        EXPECT_EQ(sent(log).size(), 1u) << cmd;
    }
}

TEST_F(Devo, NewOptionsRestartTheProtocol)
{
    Model.proto_opts[0] = 1;
    SpiLog log;
    start();
    run_until(3 * 2400);
    Model.proto_opts[0] = 0;
    ConsoleCapture console;
    DEVO_Cmds(PROTOCMD_SETOPTIONS);
    EXPECT_EQ(console.finish(), "Radio Channels: 04 08 0c\n");
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "a restart binds again";
}

// The framework reaches the protocol only through its commands.
TEST_F(Devo, StartedAndAskedThroughTheFramework)
{
    SpiLog log;
    ConsoleCapture console;
    PROTOCOL_Init(0);
    EXPECT_EQ(console.finish(), "Radio Channels: 04 08 0c\n");
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 1);
    EXPECT_EQ(PROTOCOL_NumChannels(), 12);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 8);
    EXPECT_EQ(PROTOCOL_CurrentID(), 264204u);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(4 * 2400);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    PROTOCOL_DeInit();
    run_until(8 * 2400);
    EXPECT_EQ(sent(log).size(), 4u) << "stopped";
}

}  // namespace
