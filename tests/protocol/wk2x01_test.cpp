// The WK2801, WK2601 and WK2401 protocols on the headless board: chip
// set-up, IDs, bind packets, data packets, the WK2801 beacons, the
// WK2601 channel modes, hopping and the commands. The bytes expected
// below are worked out by hand from the packet layouts; the check bytes
// are the XOR and the sum of bytes 0..13, each started from the value
// the packet kind gives.
#include "protocol/devo_fixture.h"

#include "protocol/wk2x01.h"

namespace {

using Bytes = std::vector<u8>;

class Wk : public DevoTest {
protected:
    void SetUp() override
    {
        DevoTest::SetUp();
        Model.protocol = PROTOCOL_WK2801;
    }
    void TearDown() override
    {
        PROTOCOL_OverrideStickReader(nullptr);
        DevoTest::TearDown();
    }

    // Starts the protocol; returns what it printed.
    static std::string start()
    {
        ConsoleCapture console;
        WK2x01_Cmds(PROTOCMD_INIT);
        return console.finish();
    }

    // Packet k (from 1) goes out 2800 * k after the start.
    static std::vector<Sent> run_packets(const SpiLog& log, unsigned count)
    {
        run_until(2800 * count);
        return sent(log);
    }

    // The packet with its check bytes filled in from `init`.
    static Packet checked(Packet p, u8 init)
    {
        u8 x = init, s = init;
        for (int i = 0; i < 14; i++) {
            x ^= p[i];
            s = (u8)(s + p[i]);
        }
        p[14] = x;
        p[15] = s;
        return p;
    }
};

TEST_F(Wk, StartSetsUpTheChipAndPicksTheQuietestChannels)
{
    const struct {
        u32 fixed_id;
        bool reads_chip_id;
    } cases[] = {{0, true}, {0x12345, false}};
    for (const auto& c : cases) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.fixed_id = c.fixed_id;
        SpiLog log;
        EXPECT_EQ(start(), "Radio Channels: 04 08 0c\n");
        std::vector<Bytes> setup = {
            // TX_CFG 0x28 | 100 mW (6), then the fixed registers in order.
            {0x83, 0x2E}, {0x86, 0x4A}, {0x8B, 0x00}, {0x8C, 0xC0}, {0x8D, 0x04}, {0x8F, 0x2C}, {0x90, 0xEE},
            {0x9B, 0x55}, {0x9C, 0x05}, {0x9D, 0x18}, {0xB2, 0x3C}, {0xB5, 0x14}, {0x9E, 0x90}, {0x9F, 0x00},
            {0x81, 0x10}, {0x8F, 0x2C}, {0xA8, 0x02}, {0xA7, 0x02},
            {0xA2, 0xDF, 0xB1, 0xC0, 0x49, 0x62, 0xDF, 0xC1, 0x49},
            {0x8F, 0x28}, {0x9E, 0x10}, {0x8E, 0x20}, {0x8F, 0x2C},
            // Transmit mode.
            {0x8F, 0x2C}, {0x8E, 0x80},
        };
        const std::vector<SpiTransfer>& t = log.transfers();
        ASSERT_GT(t.size(), setup.size());
        std::vector<Bytes> head;
        for (size_t i = 0; i < setup.size(); i++)
            head.push_back(t[i].bytes);
        EXPECT_EQ(head, setup) << c.fixed_id;
        // After the channel scan: tuned, the chip ID read when there is no
        // fixed ID, tuned again.
        std::vector<Bytes> tail;
        for (size_t i = t.size() - (c.reads_chip_id ? 5 : 2); i < t.size(); i++)
            tail.push_back(t[i].bytes);
        std::vector<Bytes> want = {{0x80, 0x04}};
        if (c.reads_chip_id) {
            want.push_back({0xA5, 0xFF});
            want.push_back({0x25, 0, 0, 0, 0, 0, 0});
            want.push_back({0xA5, 0x00});
        }
        want.push_back({0x80, 0x04});
        EXPECT_EQ(tail, want) << c.fixed_id;
        run_until(2799);
        EXPECT_TRUE(sent(log).empty());
        CLOCK_StopTimer();
    }
}

// The ID in bytes 10..12: from the fixed ID, bits 0..7, 10..17 and
// 18..19 of it moved; or from the radio channels and the chip ID.
TEST_F(Wk, IdsFromTheFixedIdOrTheChip)
{
    const struct {
        const char* what;
        Protocols protocol;
        u32 fixed_id;
        u8 mfg[6];
        u8 byte10, byte11, id_nibble;
    } cases[] = {
        // 0x12345: (0x48D14 & FFC00) | (0x48 & 300) | 0x45 = 0x48C45.
        {"WK2801, fixed", PROTOCOL_WK2801, 0x12345, {}, 0x45, 0x8C, 0x4},
        // The WK2401's data packet keeps bits 1..3 of byte 10 only: 0x45 & 0E | E0.
        {"WK2401, fixed", PROTOCOL_WK2401, 0x12345, {}, 0xE4, 0x8C, 0x4},
        // 0x12344 gives 0x48C44, made odd: 0x48C45.
        {"WK2401, fixed, made odd", PROTOCOL_WK2401, 0x12344, {}, 0xE4, 0x8C, 0x4},
        // Channels 4, 8, 12 and a zero chip ID: 0x04080C.
        {"WK2601, chip", PROTOCOL_WK2601, 0, {}, 0x0C, 0x08, 0x4},
        // (04^13^78) << 16 | (08^C4^9A) << 8 | (0C^56^BC) = 0x6F56E6.
        {"WK2601, chip ID", PROTOCOL_WK2601, 0, {0x13, 0xC4, 0x56, 0x78, 0x9A, 0xBC}, 0xE6, 0x56, 0xF},
    };
    for (const auto& c : cases) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        FakeCyrf chip;
        memcpy(chip.mfg, c.mfg, 6);
        use_chip(chip);
        Model.protocol = c.protocol;
        Model.fixed_id = c.fixed_id;
        SpiLog log;
        start();
        // The data packets after the WK2601's / WK2401's three bind packets.
        const std::vector<Sent> packets = run_packets(log, 5);
        ASSERT_EQ(packets.size(), 5u) << c.what;
        const Packet& p = packets[4].bytes;
        EXPECT_EQ(p[10], c.byte10) << c.what;
        EXPECT_EQ(p[11], c.byte11) << c.what;
        EXPECT_EQ(p[12], c.id_nibble << 4 | 4) << c.what << ": the fifth packet is number 4";
        EXPECT_EQ((uintptr_t)WK2x01_Cmds(PROTOCMD_CURRENT_ID), 0u) << c.what;
        EMU_SpiAnswer(nullptr, nullptr);
    }
}

// Without a fixed ID every protocol binds with three packets from its
// template, then sends data; the sticks moving end binding early.
TEST_F(Wk, BindPackets)
{
    const struct {
        Protocols protocol;
        Packet first;
        u8 bind_init;
    } cases[] = {
        // C5 34, channels 4 8, 60, channel 12, FF 00 00 32, the ID 0x04080C
        // with packet number 0, 00; check bytes from 25: 3D 1B.
        {PROTOCOL_WK2801, {0xC5, 0x34, 0x04, 0x08, 0x60, 0x0C, 0xFF, 0x00, 0x00, 0x32, 0x0C, 0x08, 0x40, 0x00, 0x3D, 0x1B}, 0x25},
        {PROTOCOL_WK2601, checked({0xB9, 0x45, 0x04, 0x08, 0xB0, 0x0C, 0xFF, 0x00, 0x00, 0x32, 0x0C, 0x08, 0x40, 0xF1}, 0x3A), 0x3A},
        // The ID made odd (0x04080D); byte 10 = (0x0D & 0E) | 10 = 1C.
        {PROTOCOL_WK2401, checked({0xA5, 0x23, 0x04, 0x08, 0xD0, 0x0C, 0xFF, 0x00, 0x00, 0x32, 0x1C, 0x08, 0x40, 0xF0}, 0x00), 0x00},
    };
    for (const auto& c : cases) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        SpiLog log;
        start();
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 1) << c.protocol;
        run_until(2 * 2800);
        EXPECT_NE(PROTOCOL_Binding(), 0u) << c.protocol;
        run_until(3 * 2800);
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << c.protocol << ": ends with the third bind packet";
        const std::vector<Sent> packets = run_packets(log, 4);
        ASSERT_EQ(packets.size(), 4u);
        EXPECT_EQ(hex(packets[0].bytes), hex(c.first)) << c.protocol;
        for (int k = 1; k < 3; k++) {
            Packet p = c.first;
            p[12] = (u8)(0x40 | k);
            EXPECT_EQ(hex(packets[k].bytes), hex(checked(p, c.bind_init))) << c.protocol << ", bind packet " << k + 1;
        }
        EXPECT_NE(packets[3].bytes[0], c.first[0]) << c.protocol << ": a data packet after binding";
        CLOCK_StopTimer();
    }
}

TEST_F(Wk, SticksMovingEndBindingEarly)
{
    static s16 sticks[16];
    memset(sticks, 0, sizeof(sticks));
    PROTOCOL_OverrideStickReader([](int ch) { return sticks[ch & 15]; });
    for (Protocols protocol : {PROTOCOL_WK2801, PROTOCOL_WK2401}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        memset(sticks, 0, sizeof(sticks));
        Model.protocol = protocol;
        SpiLog log;
        start();
        run_until(2800);
        for (s16& s : sticks)
            s = 3001;  // more than 15 % of the travel on elevator and aileron together
        run_until(2 * 2800);
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << protocol;
        const std::vector<Sent> packets = run_packets(log, 4);
        ASSERT_EQ(packets.size(), 4u);
        const u8 bind_kind = protocol == PROTOCOL_WK2801 ? 0xC5 : 0xA5;
        EXPECT_EQ(packets[1].bytes[0], bind_kind) << protocol << ": the packet that saw the sticks is a bind packet";
        EXPECT_NE(packets[2].bytes[0], bind_kind) << protocol << ": then data";
        CLOCK_StopTimer();
    }
}

// The WK2801 with a fixed ID: seven data packets and a beacon, one every
// 2800 from the start, the packet number counting 0..11 in byte 12, a hop
// after every fourth packet with the transmit power written again.
TEST_F(Wk, Wk2801BoundCycleAndHopping)
{
    Model.fixed_id = 0x12345;
    SpiLog log;
    start();
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    run_until(2 * 2800);
    Model.tx_power = TXPOWER_1mW;  // TX_CFG 0x2A from the next hop
    const std::vector<Sent> packets = run_packets(log, 24);
    ASSERT_EQ(packets.size(), 24u);
    for (size_t k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].at, 2800 * (k + 1)) << "packet " << k + 1;
        const bool beacon = (k + 1) % 8 == 0;
        // Beacons carry the three channels in bytes 6..8 and 1B in byte 9.
        EXPECT_EQ(packets[k].bytes[9] == 0x1B && packets[k].bytes[6] == 4 && packets[k].bytes[8] == 12, beacon)
            << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[12], 0x40 | (k % 12)) << "packet " << k + 1;
    }
    const std::vector<Tune> seen = hops(log);
    const Tune expected[] = {{4 * 2800 + 1600, 8}, {8 * 2800 + 1600, 12}, {12 * 2800 + 1600, 4},
                             {16 * 2800 + 1600, 8}, {20 * 2800 + 1600, 12}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].at, expected[i].at) << "hop " << i;
        EXPECT_EQ(seen[i].channel, expected[i].channel) << "hop " << i;
    }
    unsigned power_writes = 0;
    for (const SpiTransfer& t : log.transfers())
        power_writes += t.bytes == Bytes{0x83, 0x2A};
    EXPECT_EQ(power_writes, 5u);
    // The wait for a transmit gives up after 21 status reads on the echoing bus.
    unsigned reads = 0;
    for (const SpiTransfer& t : log.transfers())
        reads += t.ms == START_MS + 2800 + 1600 && t.bytes == Bytes{0x04, 0x00};
    EXPECT_EQ(reads, 21u);
}

TEST_F(Wk, Wk2801DataPacket)
{
    Model.fixed_id = 0x12345;
    // Scaled by 400 / 100 % and limited to +-1023.
    const s16 values[8] = {-10000, 10000, 0, 25575, 32767, -2500, 1, -32768};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    SpiLog log;
    start();
    const std::vector<Sent> packets = run_packets(log, 1);
    ASSERT_EQ(packets.size(), 1u);
    // Magnitudes 400 (190), 400, 0, 1023 (3FF), 1023, 100 (064), 0, 1023:
    // low bytes in 0..3 and 5..8; bits 8..9 two per channel from the top,
    // 01 01 00 11 11 00 00 11 = 53C3 in bytes 4 and 9; the ID 0x48C45
    // with packet number 0; negative channels 1, 6 and 8 in byte 13 = A1;
    // check bytes from 25: 06 6E.
    const Packet expected = {0x90, 0x90, 0x00, 0xFF, 0x53, 0xFF, 0x64, 0x00, 0xFF, 0xC3, 0x45, 0x8C, 0x40, 0xA1, 0x06, 0x6E};
    EXPECT_EQ(hex(packets[0].bytes), hex(expected));
}

// Every eighth packet is a beacon with the failsafe values of one half of
// the channels, the halves alternating. All four values of a half are
// carried: bytes 1, 2, 3 and 5, with byte 4 naming the half.
TEST_F(Wk, Wk2801BeaconsCarryEveryFailsafeValue)
{
    const struct {
        int channel;
        s8 failsafe;
        bool enabled;
    } limits[] = {{0, 127, true}, {1, -128, true}, {2, 50, true}, {3, 10, true},
                  {4, -100, true}, {5, 0, true}, {6, 77, false}, {7, 100, true}};
    for (const auto& l : limits) {
        Model.limits[l.channel].failsafe = l.failsafe;
        Model.limits[l.channel].flags = l.enabled ? CH_FAILSAFE_EN : 0;
    }
    Model.fixed_id = 0x12345;
    SpiLog log;
    start();
    const std::vector<Sent> packets = run_packets(log, 16);
    ASSERT_EQ(packets.size(), 16u);
    // First the upper half, channels 5, 6, 7, 8: -100 + 128 = 1C, 80, not
    // enabled, 100 + 128 = E4; enable bits 0, 1 and 3 = 0B; half 1 << 6 = 40;
    // the channels 4 8 12, 1B (fixed ID, not binding), the ID with packet
    // number 7, 00; check bytes from 1C: BA 32.
    const Packet upper = {0x0B, 0x1C, 0x80, 0x00, 0x40, 0xE4, 0x04, 0x08, 0x0C, 0x1B, 0x45, 0x8C, 0x47, 0x00, 0xBA, 0x32};
    EXPECT_EQ(hex(packets[7].bytes), hex(upper));
    // Then channels 3, 2, 1, 4: 50 + 128 = B2, -128 + 128 = 00, 127 + 128 = FF,
    // 10 + 128 = 8A; all enabled = 0F; half 0; packet number 15 mod 12 = 3; 45 AD.
    const Packet lower = {0x0F, 0xB2, 0x00, 0xFF, 0x00, 0x8A, 0x04, 0x08, 0x0C, 0x1B, 0x45, 0x8C, 0x43, 0x00, 0x45, 0xAD};
    EXPECT_EQ(hex(packets[15].bytes), hex(lower));

    // Without a fixed ID the beacon says so in byte 9.
    SCHED_Reset();
    HEADLESS_SetMs(START_MS);
    Model.fixed_id = 0;
    SpiLog log2;
    start();
    const std::vector<Sent> unbound = run_packets(log2, 3 + 8);
    ASSERT_EQ(unbound.size(), 11u);
    EXPECT_EQ(unbound[10].bytes[9], 0x99);
    EXPECT_EQ(unbound[10].bytes[4], 0x40);
}

// Bind on a fixed-ID WK2801, through the framework as the model page's
// Bind button does: the next beacon says 0xE4 and ends the bind.
TEST_F(Wk, Wk2801BindsOnRequestWithItsFixedId)
{
    Model.fixed_id = 0x12345;
    SpiLog log;
    ConsoleCapture console;
    PROTOCOL_Init(0);
    EXPECT_EQ(console.finish(), "Radio Channels: 04 08 0c\n");
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0);
    run_until(2 * 2800);
    PROTOCOL_Bind();
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(8 * 2800 - 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(8 * 2800);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "ended by the beacon";
    const std::vector<Sent> packets = run_packets(log, 16);
    ASSERT_EQ(packets.size(), 16u);
    EXPECT_EQ(packets[7].bytes[9], 0xE4);
    EXPECT_EQ(packets[15].bytes[9], 0x1B);
    PROTOCOL_DeInit();

    // Other protocols and a WK2801 without a fixed ID ignore the request.
    for (Protocols protocol : {PROTOCOL_WK2601, PROTOCOL_WK2801}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = protocol;
        Model.fixed_id = protocol == PROTOCOL_WK2601 ? 0x12345 : 0;
        start();
        run_until(4 * 2800);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        WK2x01_Cmds(PROTOCMD_BIND);
        EXPECT_EQ(PROTOCOL_Binding(), 0u) << protocol;
        CLOCK_StopTimer();
    }
}

TEST_F(Wk, Wk2401DataPacket)
{
    Model.protocol = PROTOCOL_WK2401;
    Model.fixed_id = 0x12345;
    // v = 2048 per 100 %, limited to +-2560; a = |v| >> 2, b = |v| & 3, or
    // for a above 511: b = 4a - 2048, a = 511; sent as 512 +- a, 512 +- b.
    const struct {
        s16 value;
        u8 a, b, nibble;  // low bytes, and (a >> 6 & 0C) | (b >> 8 & 3)
    } cases[] = {
        {10000, 0xFF, 0x00, 0x0E},   // 2048: a 512 -> 511, b 0: 1023 = 3FF, 512 = 200
        {-10000, 0x01, 0x00, 0x02},  // 512 - 511 = 1, 512 - 0 = 512
        {0, 0x00, 0x00, 0x0A},       // 512, 512
        {10, 0x00, 0x02, 0x0A},      // v 2: a 0, b 2: 512, 514 = 202
        {1000, 0x33, 0x00, 0x0A},    // v 204: a 51: 563 = 233, 512
        {-1000, 0xCD, 0x00, 0x06},   // 512 - 51 = 461 = 1CD, 512
        {12500, 0xFF, 0x00, 0x0C},   // 2560: a 640 -> 511, b 512: 1023, 1024 = 400
        {-12500, 0x01, 0x00, 0x00},  // 1, 512 - 512 = 0
    };
    for (const auto& c : cases) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        for (int i = 0; i < 4; i++)
            Channels[i] = i == 0 ? c.value : 0;
        SpiLog log;
        start();
        const std::vector<Sent> packets = run_packets(log, 4);
        ASSERT_EQ(packets.size(), 4u);
        const Packet& p = packets[3].bytes;
        EXPECT_EQ(p[0], c.a) << c.value;
        EXPECT_EQ(p[1], c.b) << c.value;
        EXPECT_EQ(p[4] >> 4, c.nibble) << c.value;
        CLOCK_StopTimer();
    }
    // All four channels: at 0, 1, 5 and 7 (bytes 2 and 3 skip byte 4); the
    // nibbles E 2 A 6 in bytes 4 and 9; byte 10 = (45 & 0E) | E0; F0;
    // check bytes from 0.
    SCHED_Reset();
    HEADLESS_SetMs(START_MS);
    Channels[0] = 10000;
    Channels[1] = -10000;
    Channels[2] = 0;
    Channels[3] = -1000;
    SpiLog log;
    start();
    const std::vector<Sent> packets = run_packets(log, 4);
    ASSERT_EQ(packets.size(), 4u);
    const Packet expected = checked({0xFF, 0x00, 0x01, 0x00, 0xE2, 0x00, 0x00, 0xCD, 0x00, 0xA6, 0xE4, 0x8C, 0x43, 0xF0}, 0x00);
    EXPECT_EQ(hex(packets[3].bytes), hex(expected));
}

// The WK2601's three frames (packet number mod 3) under each channel
// mode. Channels 1..4 at +100 %, -100 %, throttle, +150 % give bytes
// 0..3 = 90 90 t FF and byte 4 = 01 11 tt 01 (bit 8, sign); the first
// data packet is number 3, so frames 0, 1, 2 are data packets 1, 2, 3.
TEST_F(Wk, Wk2601ChannelModes)
{
    struct Frame {
        u8 b2, b4, b5, b6, b7, b8, b9;
    };
    const struct {
        const char* what;
        s16 mode, inv, limit;
        s16 throttle, pitch, ch7, gear;
        Frame frames[3];
    } cases[] = {
        // Frame 0: v1 = ch7 scaled to 0..1023 (512 at 0), v2 = 0; frame 1:
        // v1 512, v2 0; frame 2: both 512. Byte 9: v1 bits 8..9 at 4..5,
        // v2 bits 8..9 at 6..7, 04, the frame.
        {"5+1", 0, 0, 0, 0, 0, 0, 0,
         {{0x00, 0x71, 0x00, 0x00, 0, 0, 0x24}, {0x00, 0x71, 0x00, 0x00, 0, 0, 0x25}, {0x00, 0x71, 0x00, 0x00, 0, 0, 0xA6}}},
        // ch7 at +100 %: 1024, limited to 1023; gear 250 -> 10, above 0.
        {"5+1, ch7 and gear", 0, 0, 0, 0, 0, 10000, 250,
         {{0x00, 0x71, 0x00, 0xFF, 0, 1, 0x34}, {0x00, 0x71, 0x00, 0x00, 0, 1, 0x25}, {0x00, 0x71, 0x00, 0x00, 0, 1, 0xA6}}},
        // Pitch -50 %: 512 with fmode 0; frame 1: v1 = 512, v2 = 50 * 1024 /
        // 100 + 1024 = 1536, limited to 1023; inverted: byte 7 = 4.
        {"Heli", 1, 1, 50, 0, -5000, 0, 0,
         {{0x00, 0x71, 0x00, 0x00, 4, 0, 0x24}, {0x00, 0x71, 0xFF, 0x00, 4, 0, 0xE5}, {0x00, 0x71, 0x00, 0x00, 4, 0, 0xA6}}},
        // Pitch +100 %: 1024, fmode 1 (byte 8 = 2); limit -100: v2 = 0.
        {"Heli, fmode", 1, 0, -100, 0, 10000, 0, 0,
         {{0x00, 0x71, 0x00, 0x00, 0, 2, 0x24}, {0x00, 0x71, 0x00, 0xFF, 0, 2, 0x35}, {0x00, 0x71, 0x00, 0x00, 0, 2, 0xA6}}},
        // Throttle +80 %: 800 > 779: q 0, t = (293 * 800 - 228540) / 220 + 218 = 244 = F4;
        // pitch +100 %: 1024; frame 1: v2 = 1024 - 16 * 1024 * 26 / 29300 = 1010 = 3F2, v1 0;
        // frame 2: v1 = q = 0, v2 512. Byte 4: throttle bits from t >> 6 & 4 = 0.
        {"6+1, high throttle", 2, 0, 0, 8000, 10000, 0, 0,
         {{0xF4, 0x71, 0x00, 0x00, 0, 0, 0x24}, {0xF4, 0x71, 0xF2, 0x00, 0, 0, 0xC5}, {0xF4, 0x71, 0x00, 0x00, 0, 0, 0x86}}},
        // Throttle +50 %: 500: q = 1023 - 1023 * 500 / 780 = 368 = 170, t = 218 = DA;
        // pitch -25 %: 256 with s = 1 (byte 7 = 4); frame 1: v2 = 256.
        {"6+1, mid throttle", 2, 0, 0, 5000, -2500, 0, 0,
         {{0xDA, 0x71, 0x00, 0x00, 4, 0, 0x24}, {0xDA, 0x71, 0x00, 0x00, 4, 0, 0x45}, {0xDA, 0x71, 0x00, 0x70, 4, 0, 0x96}}},
        // Throttle -100 %: t = 1000 with r = 1 (byte 7 = 20): q 1023, t =
        // 64460 / 220 + 218 = 511 = 1FF, so bit 8 into byte 4: 71 | 04 = 75.
        {"6+1, throttle low", 2, 0, 0, -10000, 0, 0, 0,
         {{0xFF, 0x75, 0x00, 0x00, 0x20, 0, 0x24}, {0xFF, 0x75, 0x00, 0x00, 0x20, 0, 0x05}, {0xFF, 0x75, 0x00, 0xFF, 0x20, 0, 0xB6}}},
    };
    Model.protocol = PROTOCOL_WK2601;
    for (const auto& c : cases) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.proto_opts[0] = c.mode;
        Model.proto_opts[1] = c.inv;
        Model.proto_opts[2] = c.limit;
        Channels[0] = 10000;
        Channels[1] = -10000;
        Channels[2] = c.throttle;
        Channels[3] = 15000;
        Channels[4] = c.gear;
        Channels[5] = c.pitch;
        Channels[6] = c.ch7;
        SpiLog log;
        start();
        const std::vector<Sent> packets = run_packets(log, 6);
        ASSERT_EQ(packets.size(), 6u) << c.what;
        for (int f = 0; f < 3; f++) {
            const Packet& p = packets[3 + f].bytes;
            const Frame& e = c.frames[f];
            const std::string what = std::string(c.what) + ", frame " + std::to_string(f);
            EXPECT_EQ(Bytes(p.begin(), p.begin() + 2), (Bytes{0x90, 0x90})) << what;
            EXPECT_EQ(p[3], 0xFF) << what;
            const Bytes got = {p[2], p[4], p[5], p[6], p[7], p[8], p[9]};
            EXPECT_EQ(hex(Packet{got[0], got[1], got[2], got[3], got[4], got[5], got[6]}),
                      hex(Packet{e.b2, e.b4, e.b5, e.b6, e.b7, e.b8, e.b9}))
                << what << " (bytes 2, 4, 5, 6, 7, 8, 9)";
            EXPECT_EQ(p[13], 0xFF) << what;
            EXPECT_EQ(hex(p), hex(checked(p, 0x3A))) << what;
        }
        CLOCK_StopTimer();
    }
}

TEST_F(Wk, CommandAnswers)
{
    const struct {
        Protocols protocol;
        int numchan, default_numchan;
        bool options;
    } cases[] = {{PROTOCOL_WK2801, 8, 8, false}, {PROTOCOL_WK2601, 7, 6, true}, {PROTOCOL_WK2401, 4, 4, false}};
    for (const auto& c : cases) {
        Model.protocol = c.protocol;
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_NUMCHAN), c.numchan) << c.protocol;
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_DEFAULT_NUMCHAN), c.default_numchan) << c.protocol;
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED) << c.protocol;
        EXPECT_EQ(WK2x01_Cmds(PROTOCMD_GETOPTIONS) != nullptr, c.options) << c.protocol;
        Model.fixed_id = 5;
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), c.protocol == PROTOCOL_WK2801 ? 0 : 1) << c.protocol;
        Model.fixed_id = 0;
        EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_CHECK_AUTOBIND), 1) << c.protocol;
    }
    Model.protocol = PROTOCOL_WK2601;
    const char* const* opts = (const char* const*)WK2x01_Cmds(PROTOCMD_GETOPTIONS);
    const char* const expected[] = {"Chan mode", "5+1", "Heli", "6+1", nullptr, "COL Inv", "Normal", "Inverted", nullptr,
                                    "COL Limit", "-100", "100", nullptr, nullptr};
    for (size_t i = 0; i < std::size(expected); i++) {
        if (expected[i])
            EXPECT_STREQ(opts[i], expected[i]) << i;
        else
            EXPECT_EQ(opts[i], nullptr) << i;
    }

    // Reset and deinit answer 0 and leave the chip alone; the framework
    // stops the timer itself.
    Model.protocol = PROTOCOL_WK2801;
    SpiLog log;
    start();
    run_until(2800);
    log.clear();
    EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_RESET), 0);
    EXPECT_EQ((intptr_t)WK2x01_Cmds(PROTOCMD_DEINIT), 0);
    EXPECT_TRUE(log.transfers().empty());
    run_until(2 * 2800);
    EXPECT_EQ(sent(log).size(), 1u) << "still running";
}

}  // namespace
