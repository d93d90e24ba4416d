// The FrSky two-way protocol on the headless board: the chip set-up, the
// bind packets and the hop table they carry, the data packets, their
// cycle and hopping, the frequency trim, the receive window and the
// commands. Every expected byte is worked out by hand from the packet
// layout; the transmitter ID is the one the emulated board's serial
// number AA BB CC DD EE FF 11 22 33 44 55 66 gives through the random
// generator from 0x7649ECA9 (model fixed ID 0): 0xDB31F825, sent as 25 F8.
#include "protocol/cc2500_fixture.h"
#include "protocol/frsky2way_cc2500.h"

namespace {

class Frsky2way : public Cc2500Test {
protected:
    void SetUp() override
    {
        Cc2500Test::SetUp();
        Model.protocol = PROTOCOL_FRSKY2WAY;
    }
};

// The chip set-up of the Part's order, with FSCTRL0 (0C) the fine trim,
// FREQ0 (0F) the coarse trim + 0x27, AGCCTRL2 (1B) and the address (09)
// by binding, the power 10 mW = PATABLE A9.
std::string setup_trace(u8 fine, u8 freq0, u8 agcctrl2, u8 addr)
{
    char b[64];
    std::string s = "0: 17 0C\n0: 18 18\n0: 06 19\n0: 07 04\n0: 08 05\n0: 3E FF\n0: 0B 08\n";
    snprintf(b, sizeof(b), "0: 0C %02X\n0: 0D 5C\n0: 0E 76\n0: 0F %02X\n", fine, freq0);
    s += b;
    s += "0: 10 AA\n0: 11 39\n0: 12 11\n0: 13 23\n0: 14 7A\n0: 15 42\n0: 19 16\n0: 1A 6C\n";
    snprintf(b, sizeof(b), "0: 1B %02X\n", agcctrl2);
    s += b;
    s += "0: 1C 40\n0: 1D 91\n0: 21 56\n0: 22 10\n0: 23 A9\n0: 24 0A\n0: 25 00\n0: 26 11\n"
         "0: 29 59\n0: 2C 88\n0: 2D 31\n0: 2E 0B\n0: 03 07\n0: 09 00\n"
         // transmit mode, power, idle
         "0: 02 6F\n0: 00 2F\n0: 3E A9\n0: 36\n";
    snprintf(b, sizeof(b), "0: 09 %02X\n", addr);
    s += b;
    s += "0: 07 04\n0: 36\n0: 0A 00\n0: 23 89\n0: 3A\n";
    return s;
}

TEST_F(Frsky2way, ABoundStartSetsUpTheChipWithTheTrimAndSendsDataAtOnce)
{
    Model.proto_opts[1] = -3;  // fine: FD
    Model.proto_opts[2] = 5;   // coarse: 5 + 0x27 = 2C
    SpiLog log;
    EXPECT_EQ(command(FRSKY2WAY_Cmds, PROTOCMD_INIT), "");
    EXPECT_EQ(trace(log, 0, 0), setup_trace(0xFD, 0x2C, 0x03, 0x25));
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_CHECK_AUTOBIND), 0) << "never binds by itself";

    // 10 ms later the first data packet: state 1002, counter 1, hop
    // channel 1 = 30 (1E); the trim is as written, so no rewrite.
    run_until(10000);
    EXPECT_EQ(trace(log, 1, 10000),
              "10000: 36\n10000: 0A 1E\n10000: 23 89\n10000: 3A\n10000: 3B\n"
              "10000: 7F 11 25 F8 01 00 01 CA CA CA CA 88 88 CA CA CA CA 88 88\n10000: 35\n");
}

TEST_F(Frsky2way, ABindStartListensWiderOnTheBindAddress)
{
    SpiLog log;
    EXPECT_EQ(command(FRSKY2WAY_Cmds, PROTOCMD_BIND), "");
    // Coarse 0: FREQ0 = 0x27.
    EXPECT_EQ(trace(log, 0, 0), setup_trace(0x00, 0x27, 0x43, 0x03));
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu) << "binding without a time limit";
}

// Bind packets: 03 01, the ID, idx = (state mod 10) * 5 and the hop
// channels idx .. idx + 4, where entry i is i * 30 mod 235, one more at
// 3, 23 and 47, and 0 past 47; one every 9 ms on channel 0.
TEST_F(Frsky2way, BindPacketsCarryTheHopTableInTenSlices)
{
    SpiLog log;
    FRSKY2WAY_Cmds(PROTOCMD_BIND);
    run_until(10000 + 9 * 9000);
    const std::vector<SentPacket> packets = sent(log);
    ASSERT_EQ(packets.size(), 10u);
    const struct {
        int n;
        Bytes hops;
    } cases[] = {
        {0, {0, 30, 60, 91, 120}},     // entry 3: 90 + 1
        {1, {150, 180, 210, 5, 35}},   // entry 8: 240 mod 235
        {4, {130, 160, 190, 221, 15}}, // entry 23: 690 mod 235 + 1
        {9, {175, 205, 1, 0, 0}},      // entry 47: 1410 mod 235 = 0, + 1; 48 and 49 past the table
    };
    for (const auto& c : cases) {
        Bytes expected = {0x11, 0x03, 0x01, 0x25, 0xF8, (u8)(c.n * 5)};
        expected.insert(expected.end(), c.hops.begin(), c.hops.end());
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0x01});
        EXPECT_EQ(hex_bytes(packets[c.n].bytes), hex_bytes(expected)) << "bind packet " << c.n;
    }
    for (size_t i = 0; i < packets.size(); i++) {
        EXPECT_EQ(packets[i].at, 10000 + 9000 * i) << "bind packet " << i;
        EXPECT_EQ(packets[i].channel, 0) << "bind packet " << i;
    }
    EXPECT_EQ(trace(log, 19000, 19000),
              "19000: 36\n19000: 0A 00\n19000: 3B\n"
              "19000: 7F 11 03 01 25 F8 05 96 B4 D2 05 23 00 00 00 00 00 00 01\n19000: 35\n");
}

// After 1000 bind packets the chip is set up for data and the bind state
// ends; the first data packet is state 1002 with the counter at 1.
TEST_F(Frsky2way, BindingEndsAfterAThousandPackets)
{
    FRSKY2WAY_Cmds(PROTOCMD_BIND);
    CLOCK_StopTimer();  // the test makes the calls
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(FRSKY2WAY_RunCallback(), 9000) << "bind packet " << i;
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    SpiLog log;
    EXPECT_EQ(FRSKY2WAY_RunCallback(), 9000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // The bound set-up (all at the one moment of this call), then data.
    std::string expected = setup_trace(0x00, 0x27, 0x03, 0x25);
    expected += "0: 36\n0: 0A 1E\n0: 23 89\n0: 3A\n0: 3B\n"
                "0: 7F 11 25 F8 01 00 01 CA CA CA CA 88 88 CA CA CA CA 88 88\n0: 35\n";
    std::string actual;
    for (const SpiTransfer& t : log.transfers())
        actual += "0: " + hex_bytes(t.bytes) + "\n";
    EXPECT_EQ(actual, expected);
}

// Bound: 1002 (9000), 1003 (7500), 1004 switch to receive (1300), 1005
// listen (9200), 1001 end the window and send (9000): a 36 ms cycle of
// three data packets, the hop channel moving with the counter on every
// step but the listen.
TEST_F(Frsky2way, TheBoundCycleHopsWithTheCounterAndListensEveryFourthSlot)
{
    SpiLog log;
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    run_until(75000);
    EXPECT_EQ(trace(log, 26500, 37000),
              // 1004: receive mode, idle, hop channel 3 = 91 (5B)
              "26500: 02 2F\n26500: 00 6F\n26500: 36\n26500: 0A 5B\n26500: 23 89\n"
              // 1005: strobe receive
              "27800: 34\n"
              // 1001: byte count (0 on the echoing bus), transmit mode, power,
              // then the data packet of counter 4 on channel 120 (78)
              "37000: FB 00\n37000: 02 6F\n37000: 00 2F\n37000: 3E A9\n"
              "37000: 36\n37000: 0A 78\n37000: 23 89\n37000: 3A\n37000: 3B\n"
              "37000: 7F 11 25 F8 04 00 01 CA CA CA CA 88 88 CA CA CA CA 88 88\n37000: 35\n");
    const std::vector<SentPacket> packets = sent(log);
    const struct {
        u32 at;
        u8 counter;
        u8 channel;
    } expected[] = {
        {10000, 1, 30}, {19000, 2, 60}, {37000, 4, 120}, {46000, 5, 150}, {55000, 6, 180}, {73000, 8, 5},
    };
    ASSERT_EQ(packets.size(), std::size(expected));
    for (size_t i = 0; i < packets.size(); i++) {
        EXPECT_EQ(packets[i].at, expected[i].at) << "packet " << i;
        EXPECT_EQ(packets[i].bytes[3], expected[i].counter) << "packet " << i;
        EXPECT_EQ(packets[i].channel, expected[i].channel) << "packet " << i;
    }
}

// The counter runs 0..187 and the hop index is the counter mod 47.
TEST_F(Frsky2way, TheCounterWrapsAt188)
{
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    CLOCK_StopTimer();
    SpiLog log;
    // Bound from 1002: 188 counter steps take 235 calls (every fifth one, 1005, does not count).
    for (int i = 0; i < 240; i++)
        FRSKY2WAY_RunCallback();
    std::vector<u8> counters;
    for (const SentPacket& s : sent(log))
        counters.push_back(s.bytes[3]);
    // Counters of data packets: 1, 2, then 4, 5, 6, 8, 9, 10, ... (every
    // fourth counter is the receive switch).
    ASSERT_GE(counters.size(), 143u);
    EXPECT_EQ(counters[0], 1);
    EXPECT_EQ(counters[1], 2);
    EXPECT_EQ(counters[2], 4);
    // Counter 186 (packet 139: 186 = 4 * 46 + 2), 187 is the receive
    // switch, 188 wraps to 0, which is a data packet on hop 0 (channel 0).
    EXPECT_EQ(counters[139], 186);
    EXPECT_EQ(counters[140], 0);
    EXPECT_EQ(counters[141], 1);
    EXPECT_EQ(sent(log)[140].channel, 0);
    // Counter 46 is the last hop, 1380 mod 235 = 205; 47 (the receive
    // switch) is hop 0 again, and 48 hop 1 = 30.
    EXPECT_EQ(counters[34], 46);
    EXPECT_EQ(sent(log)[34].channel, 205);
    EXPECT_EQ(counters[35], 48);
    EXPECT_EQ(sent(log)[35].channel, 30);
}

// 12 bits each: Channels * 600 / 10000 + 2250; low bytes in 6..9 and
// 12..15, the high nibbles in pairs (first channel in the low nibble).
TEST_F(Frsky2way, ChannelsAreScaledIntoTwelveBitsAndHeldToTheField)
{
    const s16 values[8] = {10000, -10000, 5000, 0, 2500, -2500, 32767, -32768};
    // 2850 = B22, 1650 = 672, 2550 = 9F6, 2250 = 8CA, 2400 = 960, 2100 = 834,
    // 32767 gives 4216, held at FFF; -32768 gives 284 = 11C.
    const struct {
        u8 num_channels;
        const char* bytes;
    } cases[] = {
        {8, "11 25 F8 01 00 01 22 72 F6 CA 6B 89 60 34 FF 1C 89 1F"},
        // Channels past the model's count stay at the centre 8CA.
        {6, "11 25 F8 01 00 01 22 72 F6 CA 6B 89 60 34 CA CA 89 88"},
        {2, "11 25 F8 01 00 01 22 72 CA CA 6B 88 CA CA CA CA 88 88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.num_channels << " channels");
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.num_channels = c.num_channels;
        for (int i = 0; i < 8; i++)
            Channels[i] = values[i];
        SpiLog log;
        FRSKY2WAY_Cmds(PROTOCMD_INIT);
        run_until(10000);
        ASSERT_EQ(sent(log).size(), 1u);
        EXPECT_EQ(hex_bytes(sent(log)[0].bytes), c.bytes);
    }
}

// A changed trim is written before the next data packet, once; not in
// the receive switch.
TEST_F(Frsky2way, ATrimChangeIsWrittenBeforeTheNextDataPacket)
{
    SpiLog log;
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    run_until(10000);
    Model.proto_opts[1] = 100;   // fine 64
    Model.proto_opts[2] = -127;  // coarse: -127 + 0x27 = -88 = A8
    run_until(26500);
    EXPECT_EQ(trace(log, 19000, 19000),
              "19000: 36\n19000: 0C 64\n19000: 0F A8\n19000: 0A 3C\n19000: 23 89\n19000: 3A\n19000: 3B\n"
              "19000: 7F 11 25 F8 02 00 01 CA CA CA CA 88 88 CA CA CA CA 88 88\n19000: 35\n");
    EXPECT_EQ(trace(log, 26500, 26500), "26500: 02 2F\n26500: 00 6F\n26500: 36\n26500: 0A 5B\n26500: 23 89\n");
    // Only the fine trim back: both are rewritten together.
    Model.proto_opts[1] = 0;
    run_until(37000);
    EXPECT_NE(trace(log, 37000, 37000).find("37000: 36\n37000: 0C 00\n37000: 0F A8\n37000: 0A 78\n"),
              std::string::npos)
        << trace(log, 37000, 37000);
}

TEST_F(Frsky2way, TheModelFixedIdMakesAnotherTransmitterId)
{
    // Fixed ID 123456 (bytes 40 E2 01 00 fed in) gives 0x1B01F9C5.
    Model.fixed_id = 123456;
    SpiLog log;
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    EXPECT_NE(trace(log, 0, 0).find("0: 36\n0: 09 C5\n"), std::string::npos);
    run_until(10000);
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(sent(log)[0].bytes[1], 0xC5);
    EXPECT_EQ(sent(log)[0].bytes[2], 0xF9);
    EXPECT_EQ((uintptr_t)FRSKY2WAY_Cmds(PROTOCMD_CURRENT_ID), 123456u) << "the model's fixed ID, as the model page shows it";
}

// The receive window's end: a packet the chip holds is read (burst read
// of the FIFO, FF, with as many exchanges as the byte count) and decoded;
// the made-up packet only stands in when nothing was taken.
TEST_F(Frsky2way, AReceivedPacketIsDecodedAndNotOverwritten)
{
    FakeCc2500 chip;
    // Length byte 17 (20 bytes), the ID, volt 200 -> 104, volt 100 -> 13,
    // one byte of link quality, then a temperature frame (25) and an RPM
    // frame (100 * 60) closed by the marker at 14.
    chip.fifo = {17, 0x25, 0xF8, 200, 100, 0x00, 0x5E, 0x02, 25, 0, 0x5E, 0x03, 100, 0, 0x5E, 0, 0, 0, 0, 0};
    chip.rx_bytes = 20;
    use_chip(chip);
    SpiLog log;
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    run_until(37000);
    Bytes read = {0xFF};
    read.insert(read.end(), 20, 0x00);
    EXPECT_NE(trace(log, 37000, 37000).find("37000: FB 00\n37000: " + hex_bytes(read) + "\n37000: 02 6F\n"),
              std::string::npos)
        << trace(log, 37000, 37000);
    EXPECT_EQ(Telemetry.p.frsky.volt[0], 104);
    EXPECT_EQ(Telemetry.p.frsky.volt[1], 13);
    EXPECT_EQ(Telemetry.p.frsky.temp[0], 25);
    EXPECT_EQ(Telemetry.p.frsky.rpm, 6000);
    EXPECT_EQ(Telemetry.updated[0], (1 << TELEM_FRSKY_VOLT1) | (1 << TELEM_FRSKY_VOLT2) | (1 << TELEM_FRSKY_TEMP1) |
                                        (1 << TELEM_FRSKY_RPM));
    EXPECT_EQ(Telemetry.updated[1], 0) << "no GPS item: the made-up packet did not come in";
}

TEST_F(Frsky2way, ByteCountsOutsideTheBufferSkipTheRead)
{
    for (u8 count : {0, 40, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "byte count " << (int)count);
        FakeCc2500 chip;
        chip.rx_bytes = count;
        use_chip(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        FRSKY2WAY_Cmds(PROTOCMD_INIT);
        run_until(37000);
        const std::string window = trace(log, 37000, 37000);
        EXPECT_EQ(window.find("37000: FF"), std::string::npos) << window;
    }
}

// On the echoing bus nothing is received: each window decodes a made-up
// packet with a value for every hub item, so all FrSky values and the
// GPS items 11..15 show as fresh.
TEST_F(Frsky2way, OnTheEchoingBusEachWindowMakesUpTelemetry)
{
    FRSKY2WAY_Cmds(PROTOCMD_INIT);
    run_until(36999);
    EXPECT_EQ(Telemetry.updated[0], 0);
    run_until(37000);
    for (int v : std::initializer_list<int>{TELEM_FRSKY_VOLT1, TELEM_FRSKY_VOLT2, TELEM_FRSKY_VOLT3, TELEM_FRSKY_TEMP1, TELEM_FRSKY_TEMP2,
                  TELEM_FRSKY_RPM, TELEM_GPS_LAT, TELEM_GPS_LONG, TELEM_GPS_ALT, TELEM_GPS_SPEED, TELEM_GPS_TIME})
        EXPECT_TRUE(Telemetry.updated[v / 8] & (1 << (v % 8))) << "value " << v;
    EXPECT_FALSE(Telemetry.updated[TELEM_FRSKY_ALTITUDE / 8] & (1 << (TELEM_FRSKY_ALTITUDE % 8)));
    // Each hub value is one random byte, the high byte 0.
    const struct telem_frsky& f = Telemetry.p.frsky;
    EXPECT_LE(f.volt[0], 255 * 52 / 100);
    EXPECT_LE(f.volt[1], 255 * 132 / 1000);
    EXPECT_LE(f.volt[2], 255);
    EXPECT_GE(f.temp[0], 0);
    EXPECT_LE(f.temp[0], 255);
    EXPECT_EQ(f.rpm % 60, 0);
    EXPECT_LE(f.rpm, 255 * 60);
}

TEST_F(Frsky2way, CommandsAnswerAsTheRegistrySays)
{
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 8);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_RESET), 1);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_DEINIT), 1);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_SET_TXPOWER), 0);
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_ON);
    Model.proto_opts[0] = 1;
    EXPECT_EQ((intptr_t)FRSKY2WAY_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_OFF);
    const char** opts = (const char**)FRSKY2WAY_Cmds(PROTOCMD_GETOPTIONS);
    ASSERT_NE(opts, nullptr);
    const char* expected[] = {"Telemetry", "On", "Off", nullptr, "Freq-Fine", "-127", "127", nullptr,
                              "Freq-Course", "-127", "127", nullptr, nullptr};
    for (size_t i = 0; i < std::size(expected); i++) {
        if (expected[i])
            EXPECT_STREQ(opts[i], expected[i]) << "entry " << i;
        else
            EXPECT_EQ(opts[i], nullptr) << "entry " << i;
    }
}

}  // namespace
