// CFlie: the float encoding, the turned frame and thrust (exact beyond
// the 32-bit range), the channel and rate a fixed ID names, the search
// over every channel and rate, the command packet, and the status line.
#include "protocol/cflie_nrf24l01.h"

#include <algorithm>
#include <climits>

#include "protocol/nrf24_fixture.h"

namespace {

class Cflie : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_CFlie;
    }

    // Starts with the timer stopped, so the test makes the calls.
    static std::string start(enum ProtoCmds cmd = PROTOCMD_INIT)
    {
        ConsoleCapture console;
        CFlie_Cmds(cmd);
        CLOCK_StopTimer();
        return console.finish();
    }

    // The channel and RF_SETUP value in force at each payload.
    struct Tuned {
        int channel;
        int rf_setup;
        Bytes bytes;
    };
    static std::vector<Tuned> tuned_payloads(const SpiLog& log)
    {
        std::vector<Tuned> out;
        int channel = -1, rf_setup = -1;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.module != NRF24L01 || t.bytes.empty())
                continue;
            const bool reg_write = t.bytes.size() == 2;  // not a bank-1 row
            if (reg_write && t.bytes[0] == (0x20 | NRF24L01_05_RF_CH))
                channel = t.bytes[1];
            else if (reg_write && t.bytes[0] == (0x20 | NRF24L01_06_RF_SETUP))
                rf_setup = t.bytes[1];
            else if (t.bytes[0] == NRF24L01_A0_TX_PAYLOAD)
                out.push_back({channel, rf_setup, Bytes(t.bytes.begin() + 1, t.bytes.end())});
        }
        return out;
    }
};

// RF_SETUP with the fixture's power (level 3, bits 1-2): 250 kbit/s sets
// bit 5, 2 Mbit/s bit 3, 1 Mbit/s neither.
constexpr int RF_250K = 0x27, RF_1M = 0x07, RF_2M = 0x0F;

// 16.16 fixed point to single precision: the exponent starts at 15 for a
// value whose top bit is bit 31; the 23 bits after the top bit are kept,
// the rest cut off (never rounded).
TEST_F(Cflie, FixedPointToFloat)
{
    const struct {
        s32 n;
        u32 bits;
    } cases[] = {
        {0, 0x00000000},
        {65536, 0x3F800000},        // 1.0: top bit 16, 15 shifts, exponent 0
        {-65536, 0xBF800000},       // -1.0
        {1, 0x37800000},            // 2^-16
        {50 * 65536, 0x42480000},   // 50.0
        {2316800, 0x420D6800},      // 35.3515625
        {-26214400, 0xC3C80000},    // -400.0
        {INT_MAX, 0x46FFFFFF},      // 32767.99998: cut to 32767.998, not rounded to 32768
        {INT_MIN, 0xC7000000},      // -32768.0: its magnitude needs all 32 bits
        {0x01000001, 0x43800000},   // 256.0000153 is 256.0: its low bit falls past the 23
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CFLIE_FracToFloat(c.n), c.bits);
    }
}

// f_roll = -roll * 65536 / 200, f_pitch likewise; x_roll = (f_pitch +
// f_roll) * 181 / 256, x_pitch = (f_pitch - f_roll) * 181 / 256; f_yaw =
// -yaw * 65536 / 25; thrust = 3 * c - 30001 mod 65536, c within +-10000.
// The last rows are channel values whose products leave 32 bits: the
// results must still be exact.
TEST_F(Cflie, CommandValues)
{
    const struct {
        s32 roll, pitch, thrust, yaw;
        s32 x_roll, x_pitch, f_yaw;
        u16 thrust_word;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 35535},                       // -30001 + 65536
        {-10000, 0, -10000, 0, 2316800, -2316800, 0, 5535},  // f_roll 3276800 (50.0) * 181 / 256
        {0, 10000, 10000, 10000, -2316800, -2316800, -26214400, 65535},  // -1 mod 65536; yaw -400.0
        {100, 0, 15000, 0, -23168, 23168, 0, 65535},        // f_roll -32768; thrust limited to +100 %
        {1, 0, 1, 0, -231, 231, 0, 35538},                  // -327 * 181 = -59187, / 256 toward zero
        // f_roll = f_pitch = 32768 * 65536 / 200 = 10737418; the sum 21474836
        // times 181 is 3886945316 (beyond 2^31); / 256 = 15183380.
        {-32768, -32768, -32768, 0, 15183380, 0, 0, 5535},
        // f_roll = -2147418112 / 200 = -10737090, f_pitch 10737418: sum 328
        // * 181 / 256 = 231; difference 21474508 * 181 = 3886885948, / 256 =
        // 15183148. Yaw: 32768 * 65536 = 2^31, / 25 = 85899345.
        {32767, -32768, 32767, -32768, 231, 15183148, 85899345, 65535},
        {-32768, 32767, 0, 32767, 231, -15183148, -85896724, 35535},  // 32767 * 65536 / 25 = 85896724
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roll << " " << c.pitch << " " << c.thrust << " " << c.yaw);
        const struct cflie_command cmd = CFLIE_Command(c.roll, c.pitch, c.thrust, c.yaw);
        EXPECT_EQ(cmd.x_roll, c.x_roll);
        EXPECT_EQ(cmd.x_pitch, c.x_pitch);
        EXPECT_EQ(cmd.f_yaw, c.f_yaw);
        EXPECT_EQ(cmd.thrust, c.thrust_word);
    }
}

// A fixed ID names the channel (mod 100) and, in its hundreds, the rate;
// other hundreds keep the rate of the start before. 0 searches instead:
// from channel 0 at 250 kbit/s, the first search packet on channel 1,
// binding until a receiver answers.
TEST_F(Cflie, FixedIdPicksChannelAndRate)
{
    const struct {
        u32 fixed_id;
        int channel;  // of the first packet
        int rf_setup;
        bool search;
    } cases[] = {
        {180, 80, RF_1M, false}, {80, 80, RF_250K, false},  {280, 80, RF_2M, false},
        {312, 12, RF_2M, false}, {199, 99, RF_1M, false},   {412, 12, RF_1M, false},
        {5, 5, RF_250K, false},  {0, 1, RF_250K, true},     {1000, 0, RF_250K, false},
    };
    FakeNrf chip;  // acknowledges
    use_chip(chip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed_id);
        Model.fixed_id = c.fixed_id;
        PROTOCOL_SetBindState(0);  // a start with a fixed ID leaves the state alone
        SpiLog log;
        const std::string printed = start();
        EXPECT_EQ(printed, "CFlie_Cmds 0\nTrying to switch banks\nBK2421 detected\ncflie init\n");
        EXPECT_EQ(PROTOCOL_Binding(), c.search ? 0xFFFFFFFFu : 0u);
        // The set-up's own channel, then the first call's packet.
        ASSERT_FALSE(writes(log, NRF24L01_05_RF_CH).empty());
        EXPECT_EQ(writes(log, NRF24L01_05_RF_CH)[0].bytes, Bytes{(u8)(c.search ? 0 : c.channel)});
        ConsoleCapture console;  // the first command packet's values
        EXPECT_EQ(CFLIE_RunCallback(), 10000);
        console.finish();
        const std::vector<Tuned> sent = tuned_payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].channel, c.channel);
        EXPECT_EQ(sent[0].rf_setup, c.rf_setup);
        EXPECT_EQ(sent[0].bytes.size(), c.search ? 1u : 15u);
        ConsoleCapture deinit;
        CFlie_Cmds(PROTOCMD_DEINIT);
        deinit.finish();
    }
}

// Search against a chip that gives up on every packet: 127 channels
// (1 .. 126, then 0) at each rate in turn, 250 kbit/s -> 1 Mbit/s ->
// 2 Mbit/s -> 250 kbit/s, one packet each 10 ms. Once one is
// acknowledged binding ends (with the tune) and command packets follow on
// that channel and rate, every 10 ms, the status polled each 500 while the
// chip has not reported.
TEST_F(Cflie, SearchEveryChannelAndRateUntilAcknowledged)
{
    FakeNrf chip;
    chip.status = 0x9E;  // BK2421, retries exhausted
    use_chip(chip);
    start();
    SpiLog log;
    ConsoleCapture status_lines;
    EXPECT_EQ(CFLIE_RunCallback(), 10000);
    const int rounds = 127 * 3 + 5;
    for (int i = 1; i < rounds; i++)
        ASSERT_EQ(CFLIE_RunCallback(), 10000);
    status_lines.finish();
    const std::vector<Tuned> sent = tuned_payloads(log);
    ASSERT_EQ(sent.size(), (size_t)rounds);
    const int rates[4] = {RF_250K, RF_1M, RF_2M, RF_250K};
    for (int i = 0; i < rounds; i++) {
        SCOPED_TRACE(i);
        const int k = i + 1;  // the channel counter after the step
        EXPECT_EQ(sent[i].channel, k % 127);
        EXPECT_EQ(sent[i].rf_setup, rates[k / 127]);
        EXPECT_EQ(sent[i].bytes, Bytes{0xFF});
    }
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);

    chip.status = 0xAE;  // the last one (channel 4 at 250 kbit/s) acknowledged
    log.clear();
    EXPECT_EQ(CFLIE_RunCallback(), 10000);
    EXPECT_TRUE(payloads(log).empty());
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    MUSIC_PlayPending();
    EXPECT_NE(std::find(seen_tunes().begin(), seen_tunes().end(), MUSIC_DONE_BINDING), seen_tunes().end());
    ConsoleCapture console;
    EXPECT_EQ(CFLIE_RunCallback(), 10000);
    chip.status = 0x0E;  // not reported yet
    EXPECT_EQ(CFLIE_RunCallback(), 500);
    EXPECT_EQ(CFLIE_RunCallback(), 500);
    chip.status = 0x9E;  // a command packet that was not acknowledged: the next one anyway
    EXPECT_EQ(CFLIE_RunCallback(), 10000);
    console.finish();
    const std::vector<Tuned> data = tuned_payloads(log);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].bytes.size(), 15u);
    EXPECT_TRUE(writes(log, NRF24L01_05_RF_CH).empty());
    EXPECT_TRUE(writes(log, NRF24L01_06_RF_SETUP).empty());
    ConsoleCapture deinit;
    CFlie_Cmds(PROTOCMD_DEINIT);
    deinit.finish();
}

// The command packet: 30, roll, pitch and yaw as little-endian floats,
// thrust as a little-endian word; the first one shows its values on the
// console (x100 / 65536, truncated).
TEST_F(Cflie, CommandPacket)
{
    const struct {
        s16 roll, pitch, thrust, yaw;
        Bytes bytes;
        const char* values;
    } cases[] = {
        // Centred: three 0.0 floats, thrust 35535 = 0x8ACF.
        {0, 0, 0, 0, {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCF, 0x8A}, "Roll 0, pitch 0, yaw 0, thrust 35535\n"},
        // Roll -100 %: f_roll = 50.0, f_pitch 0: x_roll 35.3515625 = 420D6800,
        // x_pitch -35.3515625 = C20D6800; yaw -100 %: 400.0 = 43C80000;
        // thrust +100 %: 65535. 2316800 * 100 / 65536 = 3535.
        {-10000, 0, 10000, -10000, {0x30, 0x00, 0x68, 0x0D, 0x42, 0x00, 0x68, 0x0D, 0xC2, 0x00, 0x00, 0xC8, 0x43, 0xFF, 0xFF},
         "Roll 3535, pitch -3535, yaw 40000, thrust 65535\n"},
        // Pitch +100 %: f_pitch -50.0, both turned values -35.35; thrust
        // -100 %: 5535 = 0x159F; yaw at 32767 (beyond +100 %, past 32
        // bits once multiplied): -32767 * 65536 / 25 = -85896724, -1310.68,
        // float C4A3D5C2; -85896724 * 100 / 65536 = -131067.
        {0, 10000, -10000, 32767, {0x30, 0x00, 0x68, 0x0D, 0xC2, 0x00, 0x68, 0x0D, 0xC2, 0xC2, 0xD5, 0xA3, 0xC4, 0x9F, 0x15},
         "Roll -3535, pitch -3535, yaw -131067, thrust 5535\n"},
    };
    FakeNrf chip;
    use_chip(chip);
    Model.fixed_id = 180;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        Channels[0] = c.roll;
        Channels[1] = c.pitch;
        Channels[2] = c.thrust;
        Channels[3] = c.yaw;
        Channels[4] = 7;
        start();
        SpiLog log;
        ConsoleCapture console;
        EXPECT_EQ(CFLIE_RunCallback(), 10000);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, c.bytes);
        // Status flags cleared and the FIFO flushed before the payload.
        EXPECT_EQ(at(log, now()), "27 30\nE1\nA0 " + hex(c.bytes) + "\n");
        char raw[96];
        snprintf(raw, sizeof(raw), "Raw channels: %d, %d, %d, %d, 7, 0, 0, 0\n", c.roll, c.pitch, c.thrust, c.yaw);
        EXPECT_EQ(console.finish(), std::string(raw) + c.values);
        // Only the first of 256 shows them.
        ConsoleCapture quiet;
        for (int i = 0; i < 255; i++)
            CFLIE_RunCallback();
        EXPECT_EQ(quiet.finish().find("Raw channels"), std::string::npos);
        ConsoleCapture again;
        CFLIE_RunCallback();
        EXPECT_EQ(again.finish().find("Raw channels"), 0u);
        ConsoleCapture deinit;
        CFlie_Cmds(PROTOCMD_DEINIT);
        deinit.finish();
    }
}

// The status line: every 51st poll, and only when the status differs
// from the one the last line showed.
TEST_F(Cflie, StatusLineOncePerChange)
{
    FakeNrf chip;
    chip.status = 0x0E;  // never reports: pending for ever
    use_chip(chip);
    start();
    CFLIE_RunCallback();  // the first search packet
    ConsoleCapture console;
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(CFLIE_RunCallback(), 500);
    EXPECT_EQ(console.finish(), "");
    ConsoleCapture first;
    CFLIE_RunCallback();  // the 51st
    EXPECT_EQ(first.finish(), "S: 0e\n");
    ConsoleCapture same;
    for (int i = 0; i < 500; i++)
        CFLIE_RunCallback();
    EXPECT_EQ(same.finish(), "");
    chip.status = 0x4E;  // still pending, another status
    ConsoleCapture changed;
    for (int i = 0; i < 500; i++)
        CFLIE_RunCallback();
    EXPECT_EQ(changed.finish(), "S: 4e\n");
    ConsoleCapture deinit;
    CFlie_Cmds(PROTOCMD_DEINIT);
    deinit.finish();
}

// Every command is announced; DEINIT stops the timer and powers the chip
// down (CONFIG 0); RESET is not handled: 0, and no bus traffic.
TEST_F(Cflie, DeinitPowersDownResetIsNotHandled)
{
    ConsoleCapture console;
    CFlie_Cmds(PROTOCMD_INIT);
    console.finish();
    SpiLog log;
    ConsoleCapture reset;
    EXPECT_EQ((intptr_t)CFlie_Cmds(PROTOCMD_RESET), 0);
    EXPECT_EQ(reset.finish(), "CFlie_Cmds 11\n");
    EXPECT_EQ(log.text(), "");
    ConsoleCapture deinit;
    EXPECT_EQ((intptr_t)CFlie_Cmds(PROTOCMD_DEINIT), 0);
    EXPECT_EQ(deinit.finish(), "CFlie_Cmds 1\n");
    EXPECT_EQ(log.text(), spi_line("NRF24L01", {0x20, 0x00}));
    log.clear();
    run_until(now() + 100000);
    EXPECT_EQ(log.text(), "");
}

}  // namespace
