// The V202 protocol on the headless board: chip set-up, packet timing and
// hopping, packet contents, binding, the LED blink, the acknowledge wait
// and the power update. The bytes expected below are worked out by hand
// from the packet layout; the IDs and hop channels from the ID generator
// stepped by hand (a separate script, not this code).
#include "protocol/nrf24_fixture.h"

#include "protocol/v202_nrf24l01.h"

namespace {

class V202 : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_V202;
    }

    struct Run {
        std::vector<Payload> sent;
        std::vector<int> channels;  // of each packet
        std::string console;        // what the start and the packets printed
    };

    // A start, then `count` packets through the callback itself (the chip
    // reports each sent), without the scheduler's clock.
    Run packets_of(int count)
    {
        use_chip(acked_);
        SpiLog log;
        ConsoleCapture console;
        V202_Cmds(PROTOCMD_INIT);
        V202_RunCallback();  // the second set-up
        for (int i = 0; i < count; i++)
            V202_RunCallback();
        const std::string printed = console.finish();
        return {payloads(log), payload_channels(log), printed};
    }

    FakeNrf acked_;
};

// Without a fixed ID the generator is fed only zeros: ID 92 44 D5. Their
// sum 0xAB picks hop row 3 (0xAB & 3) and increment 2 ((0xAB & 0x1E) >> 2),
// so the channels are row 3 plus 2.
const Bytes ID_0 = {0x92, 0x44, 0xD5};
const std::vector<int> HOPS_0 = {36, 41, 25, 59, 54, 42, 45, 31, 26, 44, 35, 58, 18, 40, 34, 33};

TEST_F(V202, StartSetsUpTheChipAndSendsEvery4msTwicePerChannel)
{
    Model.tx_power = TXPOWER_10mW;  // power level 1
    FakeNrf chip;
    use_chip(chip);
    SpiLog log;
    EXPECT_EQ(command(V202_Cmds, PROTOCMD_INIT), "Trying to switch banks\nBK2421 detected\n");
    const std::string setup =
        "20 0C\n21 00\n22 3F\n23 03\n24 FF\n25 08\n"
        "26 07\n"  // 1 Mbit/s: RF_SETUP 0x0F with bits 3 and 5 cleared
        "26 03\n"  // power level 1 in bits 1-2
        "27 70\n2C C3\n2D C4\n2E C5\n2F C6\n31 10\n32 10\n33 10\n34 10\n35 10\n36 10\n37 00\n"
        "2A 66 88 68 68 68\n2B 88 66 86 86 86\n30 66 88 68 68 68\n";
    EXPECT_EQ(at(log, 0), setup + bank_setup_lines());
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "the option is off: no binding";

    run_until(50000);
    EXPECT_TRUE(payloads(log).empty());
    run_until(50001);
    EXPECT_EQ(at(log, 50000), "E1\n20 0E\n") << "second set-up: flush, power up as transmitter";

    run_until(50150 + 33 * 4000 + 1);
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 34u);
    // Each later packet first asks the status whether the last one went.
    EXPECT_EQ(at(log, 54150), "07 FF\n25 24\nE1\nA0 80 80 80 80 40 40 40 92 44 D5 00 00 00 00 00 6B\n");
    const std::vector<int> channels = payload_channels(log);
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(sent[i].at, 50150 + 4000 * i) << "packet " << i;
        EXPECT_EQ(channels[i], HOPS_0[(i / 2) % 16]) << "packet " << i;
    }
}

TEST_F(V202, IdAndHopChannelsFollowTheFixedId)
{
    const struct {
        u32 fixed_id;
        Bytes id;
        std::vector<int> hops;
    } cases[] = {
        {0, ID_0, HOPS_0},
        // ID 35 EA FD, sum 0x1C: row 0, increment 7. 57 + 7 = 64, 25 + 7 = 32
        // and 41 + 7 = 48 end in a zero nibble and are sent 3 lower.
        {485, {0x35, 0xEA, 0xFD}, {46, 34, 61, 47, 43, 41, 53, 61, 29, 40, 45, 27, 37, 25, 52, 31}},
        // ID CF 01 0F, sum 0xDF: row 3, increment 7.
        {123456, {0xCF, 0x01, 0x0F}, {41, 46, 30, 61, 59, 47, 50, 36, 31, 49, 40, 63, 23, 45, 39, 38}},
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ((u32)(uintptr_t)V202_Cmds(PROTOCMD_CURRENT_ID), c.fixed_id);
        const Run run = packets_of(32);
        ASSERT_EQ(run.sent.size(), 32u);
        EXPECT_EQ(Bytes(run.sent[0].bytes.begin() + 7, run.sent[0].bytes.begin() + 10), c.id) << c.fixed_id;
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(run.channels[2 * i], c.hops[i]) << "fixed id " << c.fixed_id << ", hop " << i;
    }
}

TEST_F(V202, DataPacketCarriesSticksTrimsIdFlagsAndSum)
{
    const struct {
        const char* what;
        s16 ch[10];
        const char* packet;
    } cases[] = {
        {"centred", {}, "80 80 80 80 40 40 40 92 44 D5 00 00 00 00 00 6B"},
        // Throttle 255 as it is. Rudder -50 %: (-5000 * 255 / 10000 + 256) >> 1
        // = 64, below 128 so sent as 127 - 64 = 63; elevator +50 % gives 191;
        // aileron -100 % gives 0, sent as 127. Flip (5), video (7) and the
        // unknown flag of channel 10 are on: 0x04 | 0x02 | 0x20.
        {"full and half travel", {-10000, 5000, 10000, -5000, 0, 1, 0, 5000, -1, 10000},
         "FF 3F BF 7F 40 40 40 92 44 D5 00 00 00 00 26 0D"},
        // Beyond the range counts as full travel; -40 is one step below the
        // centre, 127, and goes out as magnitude 0 with the direction bit clear.
        {"clamped and near the centre", {-15000, 40, 15000, -40, 0, 0, 0, 0, 1, 0},
         "FF 00 80 7F 40 40 40 92 44 D5 00 00 00 00 08 71"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 10; i++)
            Channels[i] = c.ch[i];
        const std::vector<Payload> sent = packets_of(1).sent;
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(hex(sent[0].bytes), c.packet) << c.what;
    }
}

TEST_F(V202, BindingSendsFiveBindPacketsThenData)
{
    FakeNrf chip;
    use_chip(chip);
    Model.proto_opts[0] = 1;  // "Re-bind" "Yes"
    Channels[2] = 10000;
    SpiLog log;
    command(V202_Cmds, PROTOCMD_INIT);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(50001);
    EXPECT_EQ(seen_tunes(), std::vector<int>{MUSIC_TELEMALARM1}) << "the second set-up announces binding";

    run_until(50150 + 4 * 4000 - 1);
    EXPECT_NE(PROTOCOL_Binding(), 0u) << "still binding before the fifth bind packet";
    run_until(50150 + 4 * 4000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(seen_tunes(), (std::vector<int>{MUSIC_TELEMALARM1, MUSIC_DONE_BINDING}));

    run_until(50150 + 6 * 4000 + 1);
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 7u);
    // Zero sticks and trims, the ID, the bind flags 0xC0; sum 0x1AB + 0xC0.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(hex(sent[i].bytes), "00 00 00 00 00 00 00 92 44 D5 00 00 00 00 C0 6B") << "packet " << i;
    // Then data with the flags cleared: throttle 255, sum 0x6B + 0x7F.
    EXPECT_EQ(hex(sent[5].bytes), "FF 80 80 80 40 40 40 92 44 D5 00 00 00 00 00 EA");
    EXPECT_EQ(payload_channels(log)[4], HOPS_0[2]) << "binding hops like data";
}

TEST_F(V202, BindCommandRestartsBindingWithTheOptionOff)
{
    // The model page's Bind button goes through the framework.
    Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
    FakeNrf chip;
    use_chip(chip);
    ConsoleCapture console;
    PROTOCOL_Init(1);
    run_until(60000);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    SpiLog log;
    PROTOCOL_Bind();
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    run_until(60000 + 50150 + 1);
    console.finish();
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at, 60000u + 50150u) << "a fresh start";
    EXPECT_EQ(sent[0].bytes[14], 0xC0);
    PROTOCOL_DeInit();
}

TEST_F(V202, LedFlagBlinksAtTheRateOfChannel5)
{
    // The packets (from 1) at which the LED flag changes. The period in
    // packets is 288 - c * 448 / 20000: 288 at the centre (first toggle
    // after the 250 of an unbound start), 87 at +90 % (the count lowered
    // to it at the first packet, so toggles at 88, 88 + 87, 88 + 2 * 87).
    // Outside -100 % .. +100 % the LED is steady: on below, off above.
    const struct {
        s16 ch4;
        std::vector<int> changes;
    } cases[] = {
        {0, {250}},         {9000, {88, 175, 262}}, {-10000, {2}}, {-15000, {2}},
        {10000, {}},        {15000, {}},  // a period below 0 would have wrapped to steady on
        {13000, {}},        {-9000, {250}},  // 489: the unbound start's 250 comes first
    };
    for (const auto& c : cases) {
        Channels[4] = c.ch4;
        const std::vector<Payload> sent = packets_of(300).sent;
        ASSERT_EQ(sent.size(), 300u);
        std::vector<int> changes;
        for (size_t i = 1; i < sent.size(); i++)
            if ((sent[i].bytes[14] ^ sent[i - 1].bytes[14]) & 0x10)
                changes.push_back((int)i + 1);
        EXPECT_EQ(changes, c.changes) << "channel 5 at " << c.ch4;
    }
}

TEST_F(V202, AnUnsentPacketIsRetriedAndReportedOnce)
{
    // The echoing bus reads 0xFF from the status: neither sent nor timed
    // out, so after the first packet the protocol waits for ever.
    SpiLog log;
    command(V202_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    run_until(50150 + 4000 + 1000);
    EXPECT_EQ(console.finish(), "Packet not sent yet\n");
    ASSERT_EQ(payloads(log).size(), 1u);
    EXPECT_EQ(at(log, 54150), "07 FF\n");
    EXPECT_EQ(at(log, 54250), "07 FF\n") << "asked again 100 later";
    EXPECT_EQ(at(log, 54200), "");

    // A chip that is slow now and then: one line per wait, each retry
    // 100 later, a timeout (MAX_RT) no better than pending.
    FakeNrf chip;
    chip.status = 0x8E;
    use_chip(chip);
    log.clear();
    ConsoleCapture again;
    const u32 t0 = now();
    V202_Cmds(PROTOCMD_INIT);
    run_until(t0 + 54650);  // the first packet at 50150, then five waits
    chip.status = 0xAE;
    run_until(t0 + 54750);
    chip.status = 0x9E;
    run_until(t0 + 59250);
    chip.status = 0xAE;
    run_until(t0 + 59350);
    EXPECT_EQ(again.finish(), "Trying to switch banks\nBK2421 detected\nPacket not sent yet\n"
                              "Raw channels: 0, 0, 0, 0, 0, 0, 0, 0\n"  // the second packet's print
                              "Aileron 128, elevator 128, throttle 128, rudder 128, led_blink_count 288\n"
                              "Packet not sent yet\n");
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].at - sent[0].at, 4600u) << "sent at the sixth look, 4000 + 6 * 100 later";
    EXPECT_EQ(sent[2].at - sent[1].at, 4600u);
}

TEST_F(V202, NewPowerTakesEffectWhenTheHopCycleWraps)
{
    FakeNrf chip;
    use_chip(chip);
    SpiLog log;
    command(V202_Cmds, PROTOCMD_INIT);
    run_until(50150 + 2 * 4000 + 1);
    log.clear();
    Model.tx_power = TXPOWER_1mW;  // level 0: RF_SETUP 0x01
    run_until(50150 + 40 * 4000 + 1);
    const std::vector<RegWrite> power = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].at, 50150u + 31 * 4000) << "right after the 32nd packet";
    EXPECT_EQ(power[0].bytes, Bytes{0x01});

    // Applied at once by the command; the wrap then has nothing to do.
    log.clear();
    Model.tx_power = TXPOWER_30mW;
    V202_Cmds(PROTOCMD_SET_TXPOWER);
    run_until(50150 + 70 * 4000 + 1);
    const std::vector<RegWrite> later = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].bytes, Bytes{0x05});
}

TEST_F(V202, ControlsArePrintedEvery256Packets)
{
    Channels[0] = 1000;   // (1000 * 255 / 10000 + 256) >> 1 = 140
    Channels[1] = -2000;  // 102, below 128: 25
    Channels[2] = 3000;   // 166
    Channels[4] = 0;      // blink period 288
    const std::string start = "Trying to switch banks\nBK2421 detected\n";
    EXPECT_EQ(packets_of(1).console, start) << "not at the first packet";
    const std::string line = "Raw channels: 1000, -2000, 3000, 0, 0, 0, 0, 0\n"
                             "Aileron 140, elevator 25, throttle 166, rudder 128, led_blink_count 288\n";
    EXPECT_EQ(packets_of(258).console, start + line + line) << "at the 2nd and the 258th packet";
}

}  // namespace
