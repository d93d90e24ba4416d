// The HiSky protocol on the headless board: chip set-up, the address and
// hop list, the 9-step cycle of 100 us steps, the four bind packets, the
// channel packet with its reversed throttle and centred unused channels,
// and the console lines. The bytes expected below are worked out by hand
// from the packet layout; the address and hop channels from the ID
// generator and the channel sequence stepped by a separate script.
#include "protocol/nrf24_fixture.h"

#include "protocol/hisky_nrf24l01.h"

namespace {

class HiSky : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_HiSky;
    }
};

// Without a fixed ID: address 25 30 66 0C E4 (sum 0x1AB), then a seed
// with bit 0 clear, so every hop channel is odd.
const char* const ID_LINES_0 = "Effective id: 2530660CE4\r\n"
                               "FH Seq: 25, 15, 63, 13, 3, 51, 69, 49, 71, 41, 59, 23, 37, 21, 57, 29, 65, 73, 47, 35, \r\n";
const std::vector<int> HOPS_0 = {25, 15, 63, 13, 3, 51, 69, 49, 71, 41, 59, 23, 37, 21, 57, 29, 65, 73, 47, 35};
// All channels centred: 500 = 0x1F4 each (the reversed throttle too), so
// low bytes F4 and bits 8-9 of 1 in every pair.
const char* const CENTRED = "F4 F4 F4 F4 F4 F4 F4 F4 55 55";

TEST_F(HiSky, StartSetsUpTheChipAndBindsWithoutAFixedId)
{
    SpiLog log;
    EXPECT_EQ(command(HiSky_Cmds, PROTOCMD_INIT), std::string(ID_LINES_0) + "Trying to switch banks\nBK2421 detected\n");
    const std::string setup = "22 01\n21 00\n30 25 30 66 0C E4\n2A 25 30 66 0C E4\n31 0A\n25 51\n20 0E\n23 03\n"
                              "26 07\n26 07\n"  // 1 Mbit/s, then 100 mW (power level 3)
                              "27 70\n";
    EXPECT_EQ(at(log, 0), setup + bank_setup_lines());
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    EXPECT_EQ((intptr_t)HiSky_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
}

TEST_F(HiSky, CycleOfNineStepsWithABindPacketFirstWhileBinding)
{
    SpiLog log;
    command(HiSky_Cmds, PROTOCMD_INIT);
    run_until(1000 + 9 * 100);
    // The first call 1000 after the start, then one step every 100.
    const char* const steps[] = {
        "E1\n",
        "30 12 23 23 45 78\n25 51\n",  // the bind address and channel 81
        "A0 FF AA 55 25 30 66 0C E4 00 00\n",
        "E1\n",
        "26 07\n",                         // the model's power, every cycle
        "30 25 30 66 0C E4\n25 19\n",      // own address, first hop channel 25
        "",                                // the channel packet is built
        "",
        "A0 F4 F4 F4 F4 F4 F4 F4 F4 55 55\n",
    };
    for (int s = 0; s < 9; s++)
        EXPECT_EQ(at(log, 1000 + 100 * s), steps[s]) << "step " << s + 1;
    EXPECT_EQ(at(log, 1900), "E1\n") << "the next cycle";
}

TEST_F(HiSky, FiveCyclesCarryTheFourBindPacketsThenOnlyData)
{
    SpiLog log;
    command(HiSky_Cmds, PROTOCMD_INIT);
    // The fifth bind packet (step 3 of cycle 5) ends binding.
    run_until(1200 + 4 * 900 - 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(1200 + 4 * 900);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    run_until(1000 + 30 * 900);
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 5u * 2 + 25);
    // 0: the address; 1-3: the sum AB 01, the packet number, then hop
    // channels 0-6, 7-13 and 14-19; the fifth is packet 0 again.
    const char* const bind[] = {
        "FF AA 55 25 30 66 0C E4 00 00", "AB 01 00 19 0F 3F 0D 03 33 45", "AB 01 01 31 47 29 3B 17 25 15",
        "AB 01 02 39 1D 41 49 2F 23 00", "FF AA 55 25 30 66 0C E4 00 00",
    };
    const std::vector<int> channels = payload_channels(log);
    for (int c = 0; c < 5; c++) {
        EXPECT_EQ(hex(sent[2 * c].bytes), bind[c]) << "cycle " << c;
        EXPECT_EQ(sent[2 * c].at, 1200u + 900 * c);
        EXPECT_EQ(channels[2 * c], 81);
    }
    // One channel packet every 900, each on the next hop channel.
    size_t n = 0;
    for (size_t i = 0; i < sent.size(); i++) {
        if (sent[i].bytes[0] != 0xF4)
            continue;
        EXPECT_EQ(sent[i].at, 1800 + 900 * n) << "packet " << n;
        EXPECT_EQ(channels[i], HOPS_0[n % 20]) << "packet " << n;
        n++;
    }
    EXPECT_EQ(n, 30u);
}

TEST_F(HiSky, AFixedIdStartsWithoutBindingUnlessAsked)
{
    Model.fixed_id = 123456;
    SpiLog log;
    command(HiSky_Cmds, PROTOCMD_INIT);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    run_until(1000 + 3 * 900);
    for (const Payload& p : payloads(log))
        EXPECT_EQ(hex(p.bytes), CENTRED) << "at " << p.at;
    EXPECT_EQ(at(log, 1100), "") << "steps 2-4 idle";

    log.clear();
    command(HiSky_Cmds, PROTOCMD_BIND);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(now() + 1200);
    ASSERT_FALSE(payloads(log).empty());
    // Address 72 4B 34 59 3E.
    EXPECT_EQ(hex(payloads(log)[0].bytes), "FF AA 55 72 4B 34 59 3E 00 00");
}

TEST_F(HiSky, HopChannelsHaveTheSeedsOtherParityAndAtMost8PerBand)
{
    const struct {
        u32 fixed_id;
        const char* lines;
    } cases[] = {
        {0, ID_LINES_0},
        // Seed bit 0 set: even channels only. The band 51-74 is full after
        // 72 54 62 66 60 56 64 70, so later candidates there are passed over.
        {2, "Effective id: 9DD535290B\r\n"
            "FH Seq: 72, 54, 42, 40, 62, 4, 66, 38, 32, 60, 10, 2, 30, 56, 8, 64, 70, 14, 20, 24, \r\n"},
        {123456, "Effective id: 724B34593E\r\n"
                 "FH Seq: 37, 47, 29, 71, 63, 53, 25, 27, 3, 65, 55, 5, 73, 23, 31, 45, 11, 9, 57, 69, \r\n"},
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ(command(HiSky_Cmds, PROTOCMD_INIT), std::string(c.lines) + "Trying to switch banks\nBK2421 detected\n")
            << c.fixed_id;
    }
}

TEST_F(HiSky, ChannelPacketReversesTheThrottleAndCentresUnusedChannels)
{
    const struct {
        const char* what;
        u8 num_channels;
        s16 ch[8];
        const char* packet;
    } cases[] = {
        {"centred", 6, {}, CENTRED},
        // c * 450 / 10000 + 500: +100 % 950 (B6, high 3), -100 % 50 (32, 0);
        // the throttle at +100 % gives 950, reversed 50; -50 % 275 (13, 1);
        // +150 % is held at 1000 (E8, 3), -300 % at 0. Channels 7 and 8 are
        // beyond the model's 6: 500 whatever they hold.
        {"six channels", 6, {10000, -10000, 10000, -5000, 15000, -30000, 10000, -10000},
         "B6 32 32 13 E8 00 F4 F4 43 53"},
        {"four channels", 4, {10000, -10000, 10000, -5000, 15000, -30000, 10000, -10000},
         "B6 32 32 13 F4 F4 F4 F4 43 55"},
        {"throttle low", 8, {0, 0, -10000, 0, 0, 0, 1, -1}, "F4 F4 B6 F4 F4 F4 F4 F4 75 55"},
    };
    for (const auto& c : cases) {
        Model.num_channels = c.num_channels;
        Model.fixed_id = 1;  // no bind packets
        for (int i = 0; i < 8; i++)
            Channels[i] = c.ch[i];
        SpiLog log;
        ConsoleCapture console;
        HiSky_Cmds(PROTOCMD_INIT);
        for (int i = 0; i < 9; i++)
            HISKY_RunCallback();
        console.finish();
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(hex(sent[0].bytes), c.packet) << c.what;
    }
}

TEST_F(HiSky, ChannelDataIsPrintedWhenItChanges)
{
    Model.fixed_id = 1;
    command(HiSky_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    run_until(1000 + 3 * 900);  // three packets, all centred
    std::string centred;
    for (int i = 0; i < 8; i++)
        centred += "ch[" + std::to_string(i) + "]=500,  payload[" + std::to_string(i) + "]=244\n";
    centred += "payload[8]=85\npayload[9]=85\n";
    EXPECT_EQ(console.finish(), centred) << "once, not for every packet";

    ConsoleCapture moved;
    Channels[0] = 10000;
    run_until(now() + 900);
    std::string expected = "ch[0]=950,  payload[0]=182\n" + centred.substr(centred.find("ch[1]"));
    expected.replace(expected.find("payload[8]=85"), 13, "payload[8]=87");
    EXPECT_EQ(moved.finish(), expected);
}

}  // namespace
