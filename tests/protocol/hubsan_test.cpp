// The Hubsan protocol on the headless board: the chip set-up, the bind
// handshake on the echoing bus (which never confirms) and with a model
// that answers, the data packets with their shifted channel, the video
// frequency and the flags, telemetry, and the commands. The bytes
// expected below are worked out by hand from the packet layouts.
#include "protocol/a7105_fixture.h"

#include "misc.h"
#include "protocol/hubsan_a7105.h"

namespace {

// The model's answer to every bind step: byte 1 = 9 confirms, bytes 2..5
// are the radio ID of the session. Read in the data states, the same bytes
// are a battery packet: type E1, volt 1 in byte 13 = 0x7B (12.3 V), and
// a last byte that makes the sum 0: E1+09+A1+B2+C3+D4+7B = 0x44F, 0x100 - 0x4F = B1.
const std::array<u8, 16> ANSWER = {0xE1, 0x09, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 0, 0, 0, 0, 0x7B, 0, 0xB1};

// A bound session with that model: the first data packet goes out 28000
// after the confirmation at 41500.
constexpr u32 FIRST_DATA = 69500;
constexpr u32 DATA_PERIOD = 10000;

class Hubsan : public A7105Test {
protected:
    void SetUp() override
    {
        A7105Test::SetUp();
        Model.protocol = PROTOCOL_HUBSAN;
        Model.num_channels = 7;
        saved_seed_ = rand_seed;
        rand_seed = SEED;
        u32 seed = SEED;
        sessionid_ = rand32_r(&seed, 0);
        channel_ = allowed[rand32_r(&seed, 0) % 12];
    }

    void TearDown() override
    {
        rand_seed = saved_seed_;
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        A7105Test::TearDown();
    }

    // Starts the protocol; returns what it printed.
    static std::string start(enum ProtoCmds cmd = PROTOCMD_INIT)
    {
        ConsoleCapture console;
        HUBSAN_Cmds(cmd);
        return console.finish();
    }

    // A bind packet of step `step` of this session, the last byte left 0.
    Bytes bind_packet(u8 step) const
    {
        return {step, channel_, (u8)(sessionid_ >> 24), (u8)(sessionid_ >> 16), (u8)(sessionid_ >> 8), (u8)sessionid_,
                0x08, 0xE4, 0xEA, 0x9E, 0x50, 0xDB, 0x04, 0x26, 0x79, 0x00};
    }

    // Starts a session with a model answering as ANSWER and runs up to
    // data packet `count` (from 1).
    void run_bound(FakeA7105& chip, unsigned count)
    {
        chip.fifo = ANSWER;
        use_chip(chip);
        start();
        run_until(FIRST_DATA + DATA_PERIOD * (count - 1));
    }

    static std::vector<A7105Packet> data_packets(const SpiLog& log)
    {
        std::vector<A7105Packet> out;
        for (const A7105Packet& p : sent(log))
            if (p.at >= FIRST_DATA)
                out.push_back(p);
        return out;
    }

    static constexpr u32 SEED = 0x12345678;
    static constexpr u8 allowed[12] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130};
    u32 sessionid_ = 0;
    u8 channel_ = 0;

private:
    u32 saved_seed_ = 0;
};

// The sum of all 16 bytes of a packet, 0 when its last byte is right.
u8 sum(const Bytes& p)
{
    u8 s = 0;
    for (u8 b : p)
        s = (u8)(s + b);
    return s;
}

TEST_F(Hubsan, StartSetsUpTheChipAndBindsUntilStopped)
{
    Telemetry.p.devo.volt[1] = 55;
    TELEMETRY_SetType(TELEM_FRSKY);
    SpiLog log;
    EXPECT_EQ(start(), "");
    const std::vector<Bytes> setup = {
        {0x06, 0x55, 0x20, 0x10, 0x41},
        {0x01, 0x63}, {0x03, 0x0F}, {0x0D, 0x05}, {0x0E, 0x04}, {0x15, 0x2B}, {0x18, 0x62},
        {0x19, 0x80}, {0x1C, 0x0A}, {0x1F, 0x07}, {0x20, 0x17}, {0x29, 0x47},
        // Standby; IF calibration started, read back, polled, band result read.
        {0xA0}, {0x02, 0x01}, {0x42}, {0x42}, {0x62},
        // VCO on channel 0 with its band result; on 0xA0 without.
        {0x0F, 0x00}, {0x02, 0x02}, {0x42}, {0x65}, {0x0F, 0xA0}, {0x02, 0x02}, {0x42},
        // Transmit mode, 150 mW, standby.
        {0x0B, 0x33}, {0x0C, 0x31}, {0x28, 0x1F}, {0xA0},
    };
    EXPECT_EQ(bytes_of(log, 0, log.transfers().size()), setup);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    EXPECT_EQ(Model.proto_opts[0], 5885) << "the video frequency takes its default";
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DEVO);
    EXPECT_EQ(Telemetry.p.devo.volt[1], 0) << "telemetry cleared";
    EXPECT_EQ(rand_seed, [] {
        u32 seed = SEED;
        rand32_r(&seed, 0);
        return rand32_r(&seed, 0);
    }()) << "the session ID and the channel take two values of the shared generator";
    run_until(9999);
    EXPECT_TRUE(sent(log).empty()) << "nothing before 10000";
}

// On the echoing bus every answer reads as 16 zero bytes: the handshake
// gets through steps 1, 3 and 1 (taking the radio ID 0 after step 3),
// then repeats step 9 every 15000 + 3000 + 4500 for ever.
TEST_F(Hubsan, EchoingBusNeverConfirmsTheBind)
{
    SpiLog log;
    start();
    run_until(101500);
    const std::vector<A7105Packet> packets = sent(log);
    const struct {
        u32 at;
        u8 step;
    } expected[] = {{10000, 1}, {18000, 3}, {26000, 1}, {34000, 9}, {56500, 9}, {79000, 9}, {101500, 9}};
    ASSERT_EQ(packets.size(), std::size(expected));
    for (size_t k = 0; k < packets.size(); k++) {
        Bytes want = bind_packet(expected[k].step);
        want[15] = (u8)(256 - sum(want));
        EXPECT_EQ(packets[k].at, expected[k].at) << "bind packet " << k + 1;
        EXPECT_EQ(hex(packets[k].bytes), hex(want)) << "bind packet " << k + 1;
        EXPECT_EQ(packets[k].channel, channel_) << "bind packet " << k + 1;
    }
    // Each send: standby, the FIFO, the channel, transmit; 3000 later one
    // poll of the mode register (idle at once), receive mode, the receive
    // strobe; 4500 later transmit mode, the mode register (nothing
    // pending: an answer), the read pointer reset and 16 FIFO reads.
    std::vector<Bytes> first;
    for (const SpiTransfer& t : log.transfers())
        if (t.ms >= START_MS + 10000 && t.ms <= START_MS + 17500)
            first.push_back(t.bytes);
    std::vector<Bytes> want = {{0xA0}, {}, {0x0F, channel_}, {0xD0}, {0x40}, {0x0B, 0x31}, {0x0C, 0x33}, {0xC0},
                               {0x0B, 0x33}, {0x0C, 0x31}, {0x40}, {0xF0}};
    want[1] = Bytes{0xE0, 0x05};
    Bytes step1 = bind_packet(1);
    step1[15] = (u8)(256 - sum(step1));
    want[1].insert(want[1].end(), step1.begin(), step1.end());
    for (int i = 0; i < 16; i++)
        want.push_back({0x45});
    EXPECT_EQ(first, want);
    // The answer to step 3 names radio ID 0.
    bool id_zero = false;
    for (const SpiTransfer& t : log.transfers())
        id_zero |= t.ms == START_MS + 25500 && t.bytes == Bytes{0x06, 0, 0, 0, 0};
    EXPECT_TRUE(id_zero);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
}

TEST_F(Hubsan, AMissingAnswerRestartsTheHandshake)
{
    FakeA7105 chip;
    chip.regs[A7105_00_MODE] = 0x01;  // for ever busy: nothing is received
    use_chip(chip);
    SpiLog log;
    start();
    run_until(34000);
    const std::vector<A7105Packet> packets = sent(log);
    ASSERT_EQ(packets.size(), 3u);
    for (size_t k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].at, 10000 + 12000 * k) << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[0], 1) << "packet " << k + 1;
    }
    // The wait for the end of a send gives up after 20 polls.
    unsigned polls = 0;
    for (const SpiTransfer& t : log.transfers())
        polls += t.ms == START_MS + 13000 && t.bytes == Bytes{0x40};
    EXPECT_EQ(polls, 20u);
}

// A model that answers: its radio ID is taken after step 3, its
// confirmation ends binding and the data packets begin 28000 later. A
// confirmation that does not come repeats step 9.
TEST_F(Hubsan, AnAnsweringModelBindsAndGetsDataPackets)
{
    FakeA7105 chip;
    chip.fifo = ANSWER;
    use_chip(chip);
    SpiLog log;
    start();
    run_until(41000);
    chip.regs[A7105_00_MODE] = 0x01;  // the confirmation is missed once
    run_until(56500);
    chip.regs[A7105_00_MODE] = 0x00;
    run_until(63999);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    run_until(64000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "the confirmation ends binding";
    run_until(92000 + 4 * DATA_PERIOD);

    const std::vector<A7105Packet> packets = sent(log);
    ASSERT_EQ(packets.size(), 10u);
    const u32 at[10] = {10000, 18000, 26000, 34000, 56500, 92000, 102000, 112000, 122000, 132000};
    const u8 kind[10] = {1, 3, 1, 9, 9, 0x40, 0x20, 0x20, 0x20, 0x20};
    for (size_t k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].at, at[k]) << "packet " << k + 1;
        EXPECT_EQ(packets[k].bytes[0], kind[k]) << "packet " << k + 1;
        EXPECT_EQ(sum(packets[k].bytes), 0) << "packet " << k + 1;
        EXPECT_EQ(packets[k].channel, k == 9 ? channel_ + 0x23 : channel_) << "packet " << k + 1;
    }
    std::string seen;
    for (const SpiTransfer& t : log.transfers()) {
        if (t.bytes == Bytes{0x06, 0xA1, 0xB2, 0xC3, 0xD4})
            seen += "id@" + std::to_string(t.ms - START_MS) + " ";
        if (t.bytes == Bytes{A7105_1F_CODE_I, 0x0F})
            seen += "code@" + std::to_string(t.ms - START_MS) + " ";
        if (t.bytes == Bytes{A7105_28_TX_TEST, 0x1F} && t.ms > START_MS)
            seen += "power@" + std::to_string(t.ms - START_MS) + " ";
    }
    EXPECT_EQ(seen, "id@25500 code@64000 power@92000 ") << "the power again at the next round";
    run_until(92000 + 5 * DATA_PERIOD);
    unsigned power_writes = 0;
    for (const SpiTransfer& t : log.transfers())
        power_writes += t.ms > START_MS && t.bytes == Bytes{A7105_28_TX_TEST, 0x1F};
    EXPECT_EQ(power_writes, 2u) << "once every five packets";
}

TEST_F(Hubsan, DataPacketBytes)
{
    FakeA7105 chip;
    Channels[0] = 10000;   // aileron +100 %: 256, limited to 255
    Channels[1] = -10000;  // elevator -100 %: 0, sent inverted as FF
    Channels[2] = 0;       // throttle: 128
    Channels[3] = 5000;    // rudder +50 %: 192 = C0, sent inverted as 3F
    SpiLog log;
    run_bound(chip, 2);
    const std::vector<A7105Packet> packets = data_packets(log);
    ASSERT_EQ(packets.size(), 2u);
    // First the video frequency, 5885 = 16FD; byte 9 0x0E for the first
    // hundred packets; 64 and the transmitter ID; the sum
    // 40+16+FD+82+3F+FF+FF+0E+64+DB+04+26+79 = 0x602, so 0x100 - 0x02 = FE.
    const Bytes vtx = {0x40, 0x16, 0xFD, 0x82, 0x3F, 0x00, 0xFF, 0x00, 0xFF, 0x0E, 0x64, 0xDB, 0x04, 0x26, 0x79, 0xFE};
    EXPECT_EQ(hex(packets[0].bytes), hex(vtx));
    // Then control: the throttle in byte 2;
    // 20+80+3F+FF+FF+0E+64+DB+04+26+79 = 0x4CD, so 0x100 - 0xCD = 33.
    const Bytes control = {0x20, 0x00, 0x80, 0x00, 0x3F, 0x00, 0xFF, 0x00, 0xFF, 0x0E, 0x64, 0xDB, 0x04, 0x26, 0x79, 0x33};
    EXPECT_EQ(hex(packets[1].bytes), hex(control));
}

TEST_F(Hubsan, ChannelScaling)
{
    FakeA7105 chip;
    SpiLog log;
    run_bound(chip, 1);
    const struct {
        s16 value;
        u8 scaled;
    } cases[] = {{0, 0x80}, {10000, 0xFF}, {-10000, 0x00}, {5000, 0xC0}, {-5000, 0x40}, {78, 0x80}, {79, 0x81},
                 {-79, 0x7F}, {20000, 0xFF}, {-32768, 0x00}};
    u32 t = FIRST_DATA;
    for (const auto& c : cases) {
        for (int ch = 0; ch < 4; ch++)
            Channels[ch] = c.value;
        t += DATA_PERIOD;
        run_until(t);
        const Bytes p = data_packets(log).back().bytes;
        ASSERT_EQ(p[0], 0x20) << c.value;
        EXPECT_EQ(p[8], c.scaled) << c.value << ": aileron";
        EXPECT_EQ(p[2], c.scaled) << c.value << ": throttle";
        EXPECT_EQ(p[6], (u8)~c.scaled) << c.value << ": elevator";
        EXPECT_EQ(p[4], (u8)~c.scaled) << c.value << ": rudder";
        EXPECT_EQ(sum(p), 0) << c.value;
    }
}

// After the first hundred packets the video frequency goes out once more
// and byte 9 carries the flags of channels 5 to 7; a changed frequency
// option goes out with the next packet.
TEST_F(Hubsan, FlagsAndVideoFrequency)
{
    FakeA7105 chip;
    Channels[4] = -1;  // flag 04 off
    Channels[5] = -1;  // flag 08 off
    Channels[6] = 1;   // flag 01 on
    SpiLog log;
    run_bound(chip, 101);
    std::vector<A7105Packet> packets = data_packets(log);
    ASSERT_EQ(packets.size(), 101u);
    EXPECT_EQ(packets[98].bytes[0], 0x20);
    EXPECT_EQ(packets[98].bytes[9], 0x0E) << "packet 99: still the default flags";
    EXPECT_EQ(packets[99].bytes[0], 0x40) << "packet 100: the video frequency again";
    EXPECT_EQ(packets[99].bytes[9], 0x03) << "packet 100: 02 and the flag of channel 7";
    EXPECT_EQ(packets[100].bytes[0], 0x20);
    EXPECT_EQ(packets[100].bytes[9], 0x03);

    const struct {
        s16 ch5, ch6, ch7;
        u8 flags;
    } cases[] = {
        // 04 when channel 5 >= 0, 08 when channel 6 >= 0, 01 when channel 7 > 0.
        {-1, -1, 0, 0x02}, {0, -1, -1, 0x06}, {-1, 0, -1, 0x0A}, {0, 0, 0, 0x0E}, {10000, 10000, 10000, 0x0F},
    };
    u32 t = FIRST_DATA + 100 * DATA_PERIOD;
    for (const auto& c : cases) {
        Channels[4] = c.ch5;
        Channels[5] = c.ch6;
        Channels[6] = c.ch7;
        t += DATA_PERIOD;
        run_until(t);
        const Bytes p = data_packets(log).back().bytes;
        EXPECT_EQ(p[0], 0x20);
        EXPECT_EQ(p[9], c.flags) << c.ch5 << " " << c.ch6 << " " << c.ch7;
        EXPECT_EQ(sum(p), 0);
    }
    Model.proto_opts[0] = 5700;  // 0x1644
    t += DATA_PERIOD;
    run_until(t);
    const Bytes p = data_packets(log).back().bytes;
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 4), (Bytes{0x40, 0x16, 0x44, 0x82}));
    t += DATA_PERIOD;
    run_until(t);
    EXPECT_EQ(data_packets(log).back().bytes[0], 0x20) << "sent once";
}

// Between packets the receiver listens when telemetry is on: one switch
// to receive mode, then a read of the FIFO at every 1000 step; the
// battery packet lands in volt 1.
TEST_F(Hubsan, TelemetryIsHeardBetweenPacketsWhenOn)
{
    const struct {
        s16 option;
        bool heard;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        restart_clock();
        FakeA7105 chip;
        Model.proto_opts[1] = c.option;
        SpiLog log;
        run_bound(chip, 1);
        EXPECT_EQ(Telemetry.p.devo.volt[0], 0) << c.option;
        run_until(FIRST_DATA + DATA_PERIOD);
        EXPECT_EQ(Telemetry.p.devo.volt[0], c.heard ? 123 : 0) << c.option;
        EXPECT_EQ(Telemetry.updated[0], c.heard ? 1 << TELEM_DEVO_VOLT1 : 0) << c.option;
        // From the packet at FIRST_DATA to the next one.
        std::string steps;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.ms <= START_MS + FIRST_DATA || t.ms >= START_MS + FIRST_DATA + DATA_PERIOD)
                continue;
            if (t.bytes == Bytes{0x0B, 0x31})
                steps += "rx@" + std::to_string(t.ms - START_MS - FIRST_DATA) + " ";
            if (t.bytes == Bytes{0xF0})
                steps += "read@" + std::to_string(t.ms - START_MS - FIRST_DATA) + " ";
            if (t.bytes == Bytes{0x0B, 0x33})
                steps += "tx@" + std::to_string(t.ms - START_MS - FIRST_DATA) + " ";
        }
        EXPECT_EQ(steps, c.heard ? "rx@3000 read@3000 read@4000 read@5000 read@6000 read@7000 read@8000 read@9000 tx@9000 "
                                 : "tx@9000 ")
            << c.option;
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
    }
}

TEST_F(Hubsan, TelemetryDecoder)
{
    const struct {
        const char* what;
        std::array<u8, 16> packet;
        bool taken;
        u16 volt;
    } cases[] = {
        {"battery packet", ANSWER, true, 123},
        // E1 + FF = 0x1E0: 0x100 - 0xE0 = 20.
        {"25.5 V", {0xE1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0x20}, true, 255},
        {"last byte off by one", {0xE1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0x21}, false, 0},
        // E0 + FF = 0x1DF: the sum is right, the type is not.
        {"another type", {0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0x21}, false, 0},
        {"all zeros", {}, false, 0},
    };
    for (const auto& c : cases) {
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DEVO);
        EXPECT_EQ(HUBSAN_ParseTelemetry(c.packet.data()), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(Telemetry.p.devo.volt[0], c.volt) << c.what;
        EXPECT_EQ(Telemetry.updated[0], c.taken ? 1 << TELEM_DEVO_VOLT1 : 0) << c.what;
        EXPECT_EQ(Telemetry.updated[1] | Telemetry.updated[2], 0) << c.what;
    }
    // What the pages show of it.
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    HUBSAN_ParseTelemetry(ANSWER.data());
    char str[40];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_DEVO_VOLT1), "12.3V");
    EXPECT_STREQ(TELEMETRY_Name(str, TELEM_DEVO_VOLT1), "TelemV1");
    EXPECT_STREQ(TELEMETRY_ShortName(str, TELEM_DEVO_VOLT1), "Volt1");
}

TEST_F(Hubsan, CommandAnswers)
{
    EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_NUMCHAN), 7);
    EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 7);
    EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_CURRENT_ID), 0);
    EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_SET_TXPOWER), 0);

    // Asking for the options fills in the default frequency, and only that.
    Model.proto_opts[0] = 0;
    Model.proto_opts[1] = 1;
    const char* const* opts = (const char* const*)HUBSAN_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[0], 5885);
    EXPECT_EQ(Model.proto_opts[1], 1);
    Model.proto_opts[0] = 5650;
    HUBSAN_Cmds(PROTOCMD_GETOPTIONS);
    EXPECT_EQ(Model.proto_opts[0], 5650);
    ASSERT_NE(opts, nullptr);
    const char* const expected[] = {"vTX MHz", "5645", "5945", "5", nullptr, "Telemetry", "On", "Off", nullptr, nullptr};
    for (size_t i = 0; i < std::size(expected); i++) {
        if (expected[i])
            EXPECT_STREQ(opts[i], expected[i]) << i;
        else
            EXPECT_EQ(opts[i], nullptr) << i;
    }
    ProtoOptRange range = {};
    ASSERT_TRUE(PROTOCOL_OptionIsNumeric(PROTOCOL_OptionGroup(opts, 0), &range));
    EXPECT_EQ(range.min, 5645);
    EXPECT_EQ(range.max, 5945);
    EXPECT_EQ(range.step, 5);

    for (s16 option : {0, 1}) {
        Model.proto_opts[1] = option;
        EXPECT_EQ((intptr_t)HUBSAN_Cmds(PROTOCMD_TELEMETRYSTATE), option == 0 ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
    }
}

TEST_F(Hubsan, ResetDeinitAndBind)
{
    for (ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
        restart_clock();
        SpiLog log;
        start();
        run_until(10000);
        EXPECT_EQ((intptr_t)HUBSAN_Cmds(cmd), 1) << cmd;
        run_until(60000);
        EXPECT_EQ(sent(log).size(), 1u) << cmd;
    }
    // Bind starts the handshake again, with a new session.
    restart_clock();
    FakeA7105 chip;
    SpiLog log;
    run_bound(chip, 1);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    const u32 at = now();
    HUBSAN_Cmds(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    run_until(at + 10000);
    const std::vector<A7105Packet> packets = sent(log);
    const A7105Packet& first = packets.front();
    const A7105Packet& last = packets.back();
    EXPECT_EQ(last.at, at + 10000);
    EXPECT_EQ(last.bytes[0], 1) << "bind step 1";
    EXPECT_NE(Bytes(last.bytes.begin() + 2, last.bytes.begin() + 6), Bytes(first.bytes.begin() + 2, first.bytes.begin() + 6))
        << "a new session ID";
}

// The framework starts it, shows it binding until the model confirms and
// reports its telemetry.
TEST_F(Hubsan, StartedAndAskedThroughTheFramework)
{
    SpiLog log;
    ConsoleCapture console;
    PROTOCOL_Init(0);
    EXPECT_EQ(console.finish(), "");
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 1);
    EXPECT_EQ(PROTOCOL_NumChannels(), 7);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_ON);
    run_until(10000);
    EXPECT_EQ(sent(log).size(), 1u);
    PROTOCOL_DeInit();
    run_until(40000);
    EXPECT_EQ(sent(log).size(), 1u) << "stopped";
}

// Only the first VCO calibration counts for this chip set-up.
TEST_F(Hubsan, CalibrationChecksTheFirstVcoRunOnly)
{
    const struct {
        unsigned vco_band_fails_from;
        bool started;
    } cases[] = {{2, true}, {1, false}};
    for (const auto& c : cases) {
        restart_clock();
        FakeA7105 chip;
        chip.vco_band_fails_from = c.vco_band_fails_from;
        use_chip(chip);
        SpiLog log;
        EXPECT_EQ(start(), c.started ? "" : "Hubsan4: the A7105 did not calibrate in 3 tries; not started\n");
        EXPECT_EQ(PROTOCOL_Binding(), c.started ? 0xFFFFFFFFu : 0u);
        PROTOCOL_SetBindState(0);
        run_until(10000);
        EXPECT_EQ(sent(log).size(), c.started ? 1u : 0u);
    }
}

}  // namespace
