// DSM2 and DSMX on the headless board: chip set-up, hopping and its codes,
// packet contents and frame timing for each channel count, binding with
// failsafe values, the telemetry window and the commands. The expected
// bytes are worked out by hand from the packet layout; the comments show
// how.
#include "protocol/dsm_fixture.h"

#include <string>

#include "inputs.h"

namespace {

using Bytes = std::vector<u8>;
using Dsm = DsmTest;

// SOP codes of column 6 and data codes of columns 1-2, by PN row: the
// constant ID always uses these columns.
const Bytes SOP_COL6[5] = {
    {0xEF, 0x03, 0x95, 0x89, 0xB4, 0x71, 0x61, 0x9D}, {0x1E, 0x6A, 0xF0, 0x37, 0x52, 0x7B, 0x11, 0xD4},
    {0xF4, 0xDA, 0x06, 0xDB, 0xBF, 0x4E, 0x6F, 0xB3}, {0xBF, 0x54, 0x98, 0xB9, 0xB7, 0x30, 0x5A, 0x88},
    {0x58, 0xB5, 0xB3, 0xDD, 0x0E, 0x28, 0xF1, 0xB0},
};
const Bytes DATA_COL1[5] = {
    {0x88, 0x17, 0x13, 0x3B, 0x2D, 0xBF, 0x06, 0xD6, 0xF1, 0x94, 0x30, 0x21, 0xA1, 0x1C, 0x88, 0xA9},
    {0x3F, 0x2C, 0x4E, 0xAA, 0x71, 0x48, 0x7A, 0xC9, 0x17, 0xFF, 0x9E, 0x21, 0x36, 0x90, 0xC7, 0x82},
    {0x8E, 0x4A, 0xD0, 0xA9, 0xA7, 0xFF, 0x20, 0xCA, 0x4C, 0x97, 0x9D, 0xBF, 0xB8, 0x3D, 0xB5, 0xBE},
    {0x80, 0x69, 0x26, 0x80, 0x08, 0xF8, 0x49, 0xE7, 0x7D, 0x2D, 0x49, 0x54, 0xD0, 0x80, 0x40, 0xC1},
    {0xDC, 0x68, 0x08, 0x99, 0x97, 0xAE, 0xAF, 0x8C, 0xC3, 0x0E, 0x01, 0x16, 0x0E, 0x32, 0x06, 0xBA},
};

std::vector<Bytes> bytes_at(const SpiLog& log, u32 ms)
{
    std::vector<Bytes> out;
    for (const SpiTransfer& t : log.transfers())
        if (t.ms == DsmTest::START_MS + ms)
            out.push_back(t.bytes);
    return out;
}

std::string text(const std::vector<Bytes>& lines)
{
    std::string s;
    char b[4];
    for (const Bytes& l : lines) {
        for (u8 v : l) {
            snprintf(b, sizeof(b), "%02X ", v);
            s += b;
        }
        s += "\n";
    }
    return s;
}

const std::vector<Bytes> CHIP_SETUP = {
    {0x82, 0x00}, {0x85, 0x00}, {0xA8, 0x02}, {0xB2, 0x3C}, {0xB5, 0x14}, {0x86, 0x48}, {0x9B, 0x55},
    {0x9C, 0x05}, {0x8F, 0x24}, {0x83, 0x3F}, {0x92, 0x0A}, {0x8F, 0x04}, {0xB9, 0x01}, {0x8F, 0x24},
    {0xA9, 0x00}, {0x92, 0x0A}, {0x90, 0x4A}, {0xA9, 0x0F}, {0x83, 0x3F}, {0x90, 0x4A}, {0x9F, 0x04},
    {0x9E, 0x14}, {0x94, 0x02}, {0x81, 0x10},
    {0xA4, 0x04, 0x33, 0x33},  // preamble 0x333304, low byte first
    {0x80, 0x61},
};
const std::vector<Bytes> DATA_SETUP = {
    {0x85, 0x83}, {0xA9, 0x20}, {0x8F, 0x24}, {0xA9, 0x00}, {0x83, 0x0F}, {0x90, 0xEA}, {0x9F, 0x00}, {0x9E, 0x00},
    {0x83, 0x2F}, {0x92, 0x3F}, {0x90, 0xFF}, {0x8F, 0x24}, {0xA9, 0x00}, {0x92, 0x0A}, {0x90, 0xEA},
};
const std::vector<Bytes> TX_MODE = {{0x8F, 0x2C}, {0x8E, 0x80}};

std::vector<Bytes> join(std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes with(u8 first, const Bytes& rest)
{
    Bytes b(rest.size() + 1);
    b[0] = first;
    std::copy(rest.begin(), rest.end(), b.begin() + 1);
    return b;
}

TEST_F(Dsm, PowerOnStartSetsUpTheChipAndNeverBinds)
{
    SpiLog log;
    EXPECT_EQ(start(), "");
    EXPECT_EQ(text(bytes_at(log, 0)), text(join({CHIP_SETUP, TX_MODE})));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);

    run_until(9999);
    EXPECT_EQ(log.transfers().size(), CHIP_SETUP.size() + TX_MODE.size());
    run_until(10000);
    // Data mode, then the first channel: 51, PN row (51 - 2) mod 5 = 4,
    // CRC seed 0x2B9D low byte first.
    const std::vector<Bytes> first_channel = {
        {0x80, 51}, {0x95, 0x9D}, {0x96, 0x2B}, with(0xA2, SOP_COL6[4]), with(0xA3, DATA_COL1[4])};
    EXPECT_EQ(text(bytes_at(log, 10000)), text(join({DATA_SETUP, TX_MODE, first_channel})));
    run_until(19999);
    EXPECT_TRUE(sent(log).empty());
    run_until(20000);
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(sent(log)[0].at, 20000u);
}

TEST_F(Dsm, DsmxHopsOverTwentyThreeChannelsWithAlternatingSeeds)
{
    SpiLog log;
    start();
    run_until(20000 + 13 * 22000);
    const auto seen = changes(log);
    ASSERT_GE(seen.size(), 26u);
    for (size_t k = 0; k < 26; k++) {
        SCOPED_TRACE(testing::Message() << "change " << k);
        const u8 ch = DSMX_CHANNELS[k % 23];
        // One change in the data set-up, then two per frame: after the
        // first transmit (1550 later) and after the second (2460 + 1550).
        const u32 at = k == 0 ? 10000 : k % 2 ? 21550 + 22000 * (k / 2) : 25560 + 22000 * (k / 2 - 1);
        EXPECT_EQ(seen[k].at, at);
        EXPECT_EQ(seen[k].channel, ch);
        EXPECT_EQ(seen[k].crc, k % 2 ? (u16)~DSM_CRC : DSM_CRC);
        EXPECT_EQ(seen[k].sop, SOP_COL6[(ch - 2) % 5]);
        EXPECT_EQ(seen[k].data, DATA_COL1[(ch - 2) % 5]);
    }
}

TEST_F(Dsm, Dsm2DrawsTwoDifferentChannelsFromTheTenQuietest)
{
    Model.protocol = PROTOCOL_DSM2;
    // A seed whose first two draws pick the same candidate, and one whose
    // draws differ at once.
    u32 same = 1, differ = 1;
    for (u32 s = 1; s < 1000; s++) {
        u32 t = s;
        const u32 a = rand32_r(&t, 0) % 10, b = rand32_r(&t, 0) % 10;
        if (a == b && same == 1)
            same = s;
        if (a != b && differ == 1)
            differ = s;
    }
    ASSERT_NE(same, 1u);
    for (u32 seed : {same, differ}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        // The echoing bus reads every RSSI as 0: the ten candidates, at
        // least 5 apart from channel 4 on, are 4, 9, ..., 49.
        u32 t = seed;
        const u8 first = (u8)(4 + 5 * (rand32_r(&t, 0) % 10));
        u8 second = first;
        while (second == first)
            second = (u8)(4 + 5 * (rand32_r(&t, 0) % 10));
        rand_seed = seed;
        SpiLog log;
        start();
        run_until(20000 + 2 * 22000);
        const auto seen = changes(log);
        ASSERT_EQ(seen.size(), 5u);
        for (size_t k = 0; k < seen.size(); k++) {
            const u8 ch = k % 2 ? second : first;
            EXPECT_EQ(seen[k].channel, ch) << k;
            EXPECT_EQ(seen[k].crc, k % 2 ? (u16)~DSM_CRC : DSM_CRC) << k;
            EXPECT_EQ(seen[k].sop, SOP_COL6[ch % 5]) << k;  // DSM2: PN row is channel mod 5
        }
    }
}

// Packets and their times for each kind of frame: one packet (up to 7
// channels) every 22 ms, or a lower and an upper packet 11 ms apart; each
// packet goes out twice, 4010 apart.
TEST_F(Dsm, PacketsForEachChannelCount)
{
    const struct {
        const char* what;
        enum Protocols protocol;
        u8 num_channels;
        s16 telemetry;
        s16 values[12];
        Packet lower, upper;
    } cases[] = {
        // DSMX, 11 bits: value = ch * 682 / 10000 + 1024, clamped to 0..2047,
        // OR ch index << 11. Map 1 5 2 3 0 4 -.
        // ch1 100 % -> 1706 = 0x6AA | 0x0800; ch5 -160 % -> -67 -> 0 | 0x2800;
        // ch2 -100 % -> 342 = 0x156 | 0x1000; ch3 -150 % -> 1 | 0x1800;
        // ch0 0 -> 0x400; ch4 160 % -> 2115 -> 2047 = 0x7FF | 0x2000.
        {"DSMX 6",
         PROTOCOL_DSMX,
         6,
         0,
         {0, 10000, -10000, -15000, 16000, -16000},
         {0xD6, 0xAD, 0x0E, 0xAA, 0x28, 0x00, 0x11, 0x56, 0x18, 0x01, 0x04, 0x00, 0x27, 0xFF, 0xFF, 0xFF},
         {}},
        // Fewer than 6 channels are sent as 6: the same map, all centred.
        {"DSMX 4 as 6",
         PROTOCOL_DSMX,
         4,
         0,
         {},
         {0xD6, 0xAD, 0x0C, 0x00, 0x2C, 0x00, 0x14, 0x00, 0x1C, 0x00, 0x04, 0x00, 0x24, 0x00, 0xFF, 0xFF},
         {}},
        // Map 1 5 2 4 3 6 0, all centred, the last word ch0 = 0x0400.
        {"DSMX 7",
         PROTOCOL_DSMX,
         7,
         0,
         {},
         {0xD6, 0xAD, 0x0C, 0x00, 0x2C, 0x00, 0x14, 0x00, 0x24, 0x00, 0x1C, 0x00, 0x34, 0x00, 0x04, 0x00},
         {}},
        // DSM2, 10 bits: value = ch * 341 / 10000 + 512, OR ch << 10; bytes
        // 0-1 are NOT D6, NOT AD = 29 52. Lower map 1 5 2 3 6 - -:
        // 20 % -> 580 = 0x244 | 0x400; 60 % -> 716 = 0x2CC | 0x1400;
        // 30 % -> 614 = 0x266 | 0x800; 40 % -> 648 = 0x288 | 0xC00;
        // 70 % -> 750 = 0x2EE | 0x1800. Upper map 4 0 7, word 0 | 0x8000:
        // 50 % -> 682 = 0x2AA | 0x1000 | 0x8000; 10 % -> 546 = 0x222;
        // -80 % -> -272 + 512 = 240 = 0xF0 | 0x1C00.
        {"DSM2 8",
         PROTOCOL_DSM2,
         8,
         0,
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, -8000},
         {0x29, 0x52, 0x06, 0x44, 0x16, 0xCC, 0x0A, 0x66, 0x0E, 0x88, 0x1A, 0xEE, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x29, 0x52, 0x92, 0xAA, 0x02, 0x22, 0x1C, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // Lower 3 2 1 5 0 4 6, upper 7 8 9 10 11 - -; ch11 at 100 % is
        // 1706 = 0x6AA | 11 << 11 = 0x5EAA; ch7 0x3C00 | 0x8000.
        {"DSMX 12",
         PROTOCOL_DSMX,
         12,
         0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000},
         {0xD6, 0xAD, 0x1C, 0x00, 0x14, 0x00, 0x0C, 0x00, 0x2C, 0x00, 0x04, 0x00, 0x24, 0x00, 0x34, 0x00},
         {0xD6, 0xAD, 0xBC, 0x00, 0x44, 0x00, 0x4C, 0x00, 0x54, 0x00, 0x5E, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF}},
        // Same frame times with the receive window.
        {"DSMX 10, telemetry",
         PROTOCOL_DSMX,
         10,
         1,
         {},
         {0xD6, 0xAD, 0x1C, 0x00, 0x14, 0x00, 0x0C, 0x00, 0x2C, 0x00, 0x04, 0x00, 0x24, 0x00, 0x34, 0x00},
         {0xD6, 0xAD, 0xBC, 0x00, 0x44, 0x00, 0x4C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"DSM2 6, telemetry",
         PROTOCOL_DSM2,
         6,
         1,
         {},
         {0x29, 0x52, 0x06, 0x00, 0x16, 0x00, 0x0A, 0x00, 0x0E, 0x00, 0x02, 0x00, 0x12, 0x00, 0xFF, 0xFF},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        Model.num_channels = c.num_channels;
        Model.proto_opts[0] = c.telemetry;
        for (int i = 0; i < 12; i++)
            Channels[i] = c.values[i];
        SpiLog log;
        start();
        run_until(20000 + 2 * 22000 - 1);
        const auto packets = sent(log);
        const bool two = c.num_channels > 7;
        const std::vector<u32> times = two ? std::vector<u32>{20000, 24010, 31000, 35010, 42000, 46010, 53000, 57010}
                                           : std::vector<u32>{20000, 24010, 42000, 46010};
        ASSERT_EQ(packets.size(), times.size());
        for (size_t k = 0; k < packets.size(); k++) {
            EXPECT_EQ(packets[k].at, times[k]) << "packet " << k;
            const bool upper = two && (k / 2) % 2 == 1;
            EXPECT_EQ(hex(packets[k].bytes), hex(upper ? c.upper : c.lower)) << "packet " << k;
        }
    }
}

TEST_F(Dsm, BindPacketAndBindCodes)
{
    const struct {
        const char* what;
        enum Protocols protocol;
        u8 num_channels;
        s16 telemetry;
        u8 row;  // PN row of channel 13
        Packet bind;
    } cases[] = {
        // CRC 2B 9D, NOT D6, NOT AD + model 0 = 29 52, again; 368 + twice
        // their sum (323) = 1014 = 03 F6; 01, channels, kind, 00; the sum
        // continued: 1014 + 03 + F6 + 01 = 1264, + 06 + A2 = 1432 = 05 98.
        {"DSMX 6", PROTOCOL_DSMX, 6, 0, 1,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x06, 0xA2, 0x00, 0x05, 0x98}},
        // Telemetry on: kind B2, sum 1264 + 6 + 0xB2 = 1448 = 05 A8.
        {"DSMX 6, telemetry", PROTOCOL_DSMX, 6, 1, 1,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x06, 0xB2, 0x00, 0x05, 0xA8}},
        // A 4-channel model binds as 6; DSMX 8: kind B2, 1264 + 8 + 0xB2 = 1450 = 05 AA.
        {"DSMX 4", PROTOCOL_DSMX, 4, 0, 1,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x06, 0xA2, 0x00, 0x05, 0x98}},
        {"DSMX 8", PROTOCOL_DSMX, 8, 0, 1,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x08, 0xB2, 0x00, 0x05, 0xAA}},
        // DSM2: PN row 13 mod 5 = 3; kind 01 up to 7 channels, else 02:
        // 1264 + 7 + 1 = 1272 = 04 F8; 1264 + 12 + 2 = 1278 = 04 FE.
        {"DSM2 7", PROTOCOL_DSM2, 7, 0, 3,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x07, 0x01, 0x00, 0x04, 0xF8}},
        {"DSM2 12", PROTOCOL_DSM2, 12, 1, 3,
         {0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x0C, 0x02, 0x00, 0x04, 0xFE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        Model.num_channels = c.num_channels;
        Model.proto_opts[0] = c.telemetry;
        SpiLog log;
        start(PROTOCMD_BIND);
        EXPECT_NE(PROTOCOL_Binding(), 0u);
        // Channel 13 with the plain seed, then the 32-byte bind data code:
        // the row's data code, row 0 column 8, and the bind code.
        Bytes code = with(0xA3, DATA_COL1[c.row]);
        for (u8 b : {0xD7, 0xA1, 0x54, 0xB1, 0x5E, 0x89, 0xAE, 0x86, 0xC6, 0x94, 0x22, 0xFE, 0x48, 0xE6, 0x57, 0x4E})
            code.push_back(b);
        const std::vector<Bytes> bind_codes = {{0x80, 13}, {0x95, 0x9D}, {0x96, 0x2B}, with(0xA2, SOP_COL6[c.row]), code};
        // DSM2 scans its channels between the two.
        const std::vector<Bytes> trace = bytes_at(log, 0);
        const std::vector<Bytes> tail = join({TX_MODE, bind_codes});
        ASSERT_GE(trace.size(), CHIP_SETUP.size() + tail.size());
        EXPECT_EQ(text(std::vector<Bytes>(trace.begin(), trace.begin() + CHIP_SETUP.size())), text(CHIP_SETUP));
        EXPECT_EQ(text(std::vector<Bytes>(trace.end() - tail.size(), trace.end())), text(tail));
        run_until(18500);
        const auto packets = sent(log);
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(packets[0].at, 10000u);
        EXPECT_EQ(hex(packets[0].bytes), hex(c.bind));
        // 8500 later the transmit status is read once; 1500 after that data mode.
        EXPECT_EQ(text(bytes_at(log, 18500)), "04 00 \n");
        run_until(20000);
        EXPECT_EQ(bytes_at(log, 20000).front(), DATA_SETUP.front());
        run_until(30000);
        EXPECT_EQ(sent(log).size(), 2u) << "data from 10000 after the data set-up";
    }
}

s16 stick_values[INP_LAST];
s16 read_stick(int channel) { return channel >= 0 && channel < INP_LAST ? stick_values[channel] : 0; }

// While binding, the channels with a failsafe send it; the bind state
// stays until the sticks move, and the next packet sends the channels.
TEST_F(Dsm, FailsafeValuesUntilTheSticksMove)
{
    PROTOCOL_OverrideStickReader(read_stick);
    memset(stick_values, 0, sizeof(stick_values));
    Model.limits[0].flags = CH_FAILSAFE_EN;
    Model.limits[0].failsafe = -50;  // -50 * 682 / 100 = -341 -> 683 = 0x2AB
    Model.limits[1].failsafe = 100;  // not enabled: the channel value
    Model.limits[3].flags = CH_FAILSAFE_EN;
    Model.limits[3].failsafe = 100;  // 682 + 1024 = 1706 = 0x6AA | 3 << 11
    Channels[1] = 10000;
    SpiLog log;
    start(PROTOCMD_BIND);
    run_until(30000 + 2 * 22000);
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "binding outlasts its 2 s until the sticks move";
    stick_values[MIXER_MapChannel(INP_ELEVATOR)] = 3001;
    run_until(30000 + 3 * 22000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    PROTOCOL_OverrideStickReader(nullptr);

    const auto packets = sent(log);
    ASSERT_EQ(packets.size(), 8u);  // the bind packet, then data from 30000
    // Map 1 5 2 3 0 4: ch1 at 100 % = 0x0EAA, ch3 failsafe 0x1EAA, ch0 failsafe 0x02AB.
    const Packet binding = {0xD6, 0xAD, 0x0E, 0xAA, 0x2C, 0x00, 0x14, 0x00, 0x1E, 0xAA, 0x02, 0xAB, 0x24, 0x00, 0xFF, 0xFF};
    const Packet bound = {0xD6, 0xAD, 0x0E, 0xAA, 0x2C, 0x00, 0x14, 0x00, 0x1C, 0x00, 0x04, 0x00, 0x24, 0x00, 0xFF, 0xFF};
    for (size_t k = 1; k < packets.size(); k++)
        EXPECT_EQ(hex(packets[k].bytes), hex(k < 7 ? binding : bound)) << "packet " << k;
    EXPECT_EQ(packets[7].at, 30000u + 3 * 22000);
}

// After the second transmit of a frame the receiver gets a window: the
// channel change waits until it closes.
TEST_F(Dsm, TelemetryWindowAfterEachFrame)
{
    FakeCyrf chip;
    chip.tx_irq = 0x02;
    chip.rx_irq = 0x02;
    chip.rx = {0x7F, 0x00, 0x00, 0x03};  // a flight log with 3 A fades
    use_chip(chip);
    Model.proto_opts[0] = 1;
    Model.tx_power = TXPOWER_30mW;  // 0x28 | 5
    SpiLog log;
    start();
    run_until(42000);
    // 25560: the transmit completes at the first read; power; receive mode; listen.
    EXPECT_EQ(text(bytes_at(log, 25560)), "04 00 \n83 2D \n8F 28 \n8E 20 \n87 80 \n85 87 \n");
    // 5040 later a packet is there: read it, listen again (one packet per frame).
    EXPECT_EQ(text(bytes_at(log, 30600)),
              "07 00 \n21 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \n87 80 \n85 87 \n");
    // 11000 later: read again, back to transmit, and on to the third channel.
    const auto end = bytes_at(log, 41600);
    ASSERT_GE(end.size(), 5u);
    EXPECT_EQ(end[0], (Bytes{0x07, 0x00}));
    EXPECT_EQ(end[2], (Bytes{0x8F, 0x2C}));
    EXPECT_EQ(end[4], (Bytes{0x80, DSMX_CHANNELS[2]}));
    EXPECT_EQ(sent(log).back().at, 42000u);
    EXPECT_EQ(Telemetry.p.dsm.flog.fades[0], 3);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DSM_FLOG_FADESA));
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DSM);
}

TEST_F(Dsm, NothingHeardOnTheEchoingBus)
{
    Model.proto_opts[0] = 1;
    start();
    run_until(20000 + 3 * 22000);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Telemetry.updated[i], 0) << i;
}

TEST_F(Dsm, CommandAnswers)
{
    Model.fixed_id = 0x123456;
    EXPECT_EQ((intptr_t)DSM2_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ((intptr_t)DSM2_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 7);
    EXPECT_EQ((intptr_t)DSM2_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ((uintptr_t)DSM2_Cmds(PROTOCMD_CURRENT_ID), 0x123456u);
    EXPECT_EQ((intptr_t)DSM2_Cmds(PROTOCMD_SETOPTIONS), 0);
    const char* const* opts = (const char* const*)DSM2_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    EXPECT_STREQ(opts[0], "Telemetry");
    EXPECT_STREQ(opts[1], "Off");
    EXPECT_STREQ(opts[2], "On");
    EXPECT_EQ(opts[3], nullptr);
    EXPECT_EQ(opts[4], nullptr);
    for (s16 option : {0, 1, 2}) {
        Model.proto_opts[0] = option;
        EXPECT_EQ((intptr_t)DSM2_Cmds(PROTOCMD_TELEMETRYSTATE), option == 1 ? PROTO_TELEM_ON : PROTO_TELEM_OFF)
            << option;
    }
    for (ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        start();
        run_until(20000);
        EXPECT_EQ((intptr_t)DSM2_Cmds(cmd), 1) << cmd;
        run_until(20000 + 3 * 22000);
        EXPECT_EQ(sent(log).size(), 1u) << cmd;
    }
}

// The model page's Bind button reaches the protocol through the framework:
// a running DSM start binds on request only.
TEST_F(Dsm, BindThroughTheFramework)
{
    Model.protocol = PROTOCOL_DSM2;
    SpiLog log;
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_OFF);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 7);
    run_until(20000);
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(sent(log)[0].bytes[0], 0x29) << "a data packet";

    const u32 bind_at = now();
    PROTOCOL_Bind();
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(bind_at + 10000);
    const auto packets = sent(log);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].at, bind_at + 10000);
    EXPECT_EQ(hex(packets[1].bytes),
              hex({0x2B, 0x9D, 0x29, 0x52, 0x2B, 0x9D, 0x29, 0x52, 0x03, 0xF6, 0x01, 0x06, 0x01, 0x00, 0x04, 0xF7}));  // 1264 + 6 + 1
    PROTOCOL_DeInit();
}

}  // namespace
