// The SLT protocol on the headless board: chip set-up, the ID and its hop
// list, the frame of three packets, the bind packet every 100 frames, the
// packet layout, the power update and the bounded wait for a transmit.
// The bytes expected below are worked out by hand from the packet layout;
// IDs and raw hop channels from the ID generator stepped by a separate
// script.
#include "protocol/nrf24_fixture.h"

#include "protocol/slt_nrf24l01.h"

namespace {

class Slt : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_SLT;
    }
};

// The first bind packet comes 50000 + 150 after the start, the first
// frame 19000 later; a frame is 1000 + 1000 + 20000.
constexpr u32 BIND_AT = 50150;
constexpr u32 FRAME_AT = BIND_AT + 19000;

// Without a fixed ID: ID AD 92 44 D5. Raw channels 48 46 45 13 | 21 39 12
// 21 | 20 33 36 37 | 37 69 45; the repeats 21, 37 and 45 move up by 7.
const char* const ID_LINE_0 = "Using id:AD9244D5 fh: 30 2E 2D 0D 15 27 0C 1C 14 21 24 25 2C 45 34 \n";
const std::vector<int> HOPS_0 = {48, 46, 45, 13, 21, 39, 12, 28, 20, 33, 36, 37, 44, 69, 52};

TEST_F(Slt, StartSetsUpTheChipAndAnnouncesTheIdAndHops)
{
    SpiLog log;
    EXPECT_EQ(command(SLT_Cmds, PROTOCMD_INIT), "Trying to switch banks\nBK2421 detected\n" + std::string(ID_LINE_0));
    const std::string setup = "20 0C\n21 00\n22 01\n23 02\n24 00\n27 70\n31 04\n"
                              "26 27\n"  // 250 kbit/s: RF_SETUP 0x0F, bit 3 cleared, bit 5 set
                              "26 27\n"  // 100 mW: power level 3, bits 1-2 already set
                              "2A C3 C3 AA 55\nE2\n";
    EXPECT_EQ(at(log, 0), setup + bank_setup_lines() + "30 AD 92 44 D5\n");
    EXPECT_EQ((intptr_t)SLT_Cmds(PROTOCMD_CHECK_AUTOBIND), 1);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "the bind packet is part of normal running";
}

TEST_F(Slt, BindPacketThenFramesOfThreePacketsOnOneChannel)
{
    SpiLog log;
    command(SLT_Cmds, PROTOCMD_INIT);
    run_until(50000);
    EXPECT_EQ(at(log, 50000), "E1\n20 0E\n");
    EXPECT_EQ(seen_tunes(), std::vector<int>{MUSIC_TELEMALARM1});
    // The ID at 100 uW (RF_SETUP 0x21) to the bind address on channel 80;
    // waited for (the echo's status has TX_DS set), then back to 100 mW and
    // the own address.
    run_until(BIND_AT);
    EXPECT_EQ(at(log, BIND_AT), "26 21\n30 7E B8 63 A9\n25 50\nE1\n27 70\nA0 AD 92 44 D5\n07 FF\n26 27\n30 AD 92 44 D5\n");

    run_until(FRAME_AT + 16 * 22000 + 2000);
    std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 1u + 3 * 17);
    const std::vector<int> channels = payload_channels(log);
    for (int f = 0; f < 17; f++) {
        for (int k = 0; k < 3; k++) {
            const Payload& p = sent[1 + 3 * f + k];
            EXPECT_EQ(p.at, FRAME_AT + 22000u * f + 1000u * k) << "frame " << f << " packet " << k;
            EXPECT_EQ(hex(p.bytes), "00 00 00 00 AA 80 80") << "frame " << f;
            EXPECT_EQ(channels[1 + 3 * f + k], HOPS_0[f % 15]) << "frame " << f << " packet " << k;
        }
    }
    // Only the first packet of a frame tunes; the later ones wait for the
    // one before (the bind packet's own wait already saw it through).
    EXPECT_EQ(at(log, FRAME_AT), "25 30\nE1\n27 70\nA0 00 00 00 00 AA 80 80\n");
    EXPECT_EQ(at(log, FRAME_AT + 1000), "07 FF\nE1\n27 70\nA0 00 00 00 00 AA 80 80\n");
}

TEST_F(Slt, TheIdGoesOutAgainEvery100Frames)
{
    SpiLog log;
    command(SLT_Cmds, PROTOCMD_INIT);
    // The 100th frame's last packet is at FRAME_AT + 99 * 22000 + 2000; the
    // bind packet 1000 later, the next frame 19000 after it.
    const u32 second_bind = FRAME_AT + 99 * 22000 + 3000;
    run_until(second_bind + 19000);
    std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 1u + 300 + 1 + 1);
    EXPECT_EQ(sent[301].at, second_bind);
    EXPECT_EQ(hex(sent[301].bytes), "AD 92 44 D5");
    EXPECT_EQ(sent[302].at, second_bind + 19000);
    EXPECT_EQ(payload_channels(log)[301], 0x50);
    // 100 frames: the hop list went round 6 times and 10 entries more.
    EXPECT_EQ(payload_channels(log)[302], HOPS_0[10]);
}

TEST_F(Slt, PacketCarriesFourTenBitAndTwoEightBitChannels)
{
    const struct {
        const char* what;
        s16 ch[6];
        const char* packet;
    } cases[] = {
        // 512 = 0x200 each: low bytes 0, bits 8-9 are 2 (pairs 10 10 10 10).
        {"centred", {0, 0, 0, 0, 0, 0}, "00 00 00 00 AA 80 80"},
        // 10000 * 1023 / 20000 + 512 = 1023 (low FF, high 3); -100 % gives 1
        // (01, 0); +50 %: 255 + 512 = 767 (FF, 2); -50 %: 257 (01, 1). High
        // pairs 3, 0, 2, 1: 0x63. 8-bit: 127 - 128 = 0xFF, -127 - 128 = 0x01.
        {"full and half travel", {10000, -10000, 5000, -5000, 10000, -10000}, "FF 01 FF 01 63 FF 01"},
        {"beyond the range", {15000, -15000, 20000, -32768, 32767, -20000}, "FF 01 FF 01 33 FF 01"},
        // 1 * 1023 / 20000 truncates to 0; 39 * 255 / 20000 too; -40 gives -2,
        // so 510: 0xFE with high 1; -79 * 255 / 20000 gives -1, so 0x7F.
        {"near the centre", {1, -1, -40, 0, 39, -79}, "00 00 FE 00 9A 80 7F"},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 6; i++)
            Channels[i] = c.ch[i];
        SpiLog log;
        command(SLT_Cmds, PROTOCMD_INIT);
        for (int i = 0; i < 3; i++)
            SLT_RunCallback();  // second set-up, bind packet, first data packet
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 2u) << c.what;
        EXPECT_EQ(hex(sent[1].bytes), c.packet) << c.what;
    }
}

TEST_F(Slt, RepeatedHopChannelsMoveUpBy7AndWrap)
{
    const struct {
        u32 fixed_id;
        const char* line;
        const char* warning;
    } cases[] = {
        {0, ID_LINE_0, ""},
        // ID C6 CF 01 0F: the second 31 moves to 38.
        {123456, "Using id:C6CF010F fh: 09 34 3F 42 12 36 1F 0A 11 10 40 4C 26 13 30 \n", ""},
        // ID 3E 5C D1 DE: raw 65 18 6 51 | 31 26 24 8 | 33 68 61 75 | 46 71 61.
        // The last 61 meets 61, 68 and 75, then 82 wraps to 5.
        {3, "Using id:3E5CD1DE fh: 41 12 06 33 1F 1A 18 08 21 44 3D 4B 2E 47 05 \n", ""},
        // ID 2E 2F A1 85: raw 49 14 53 63 | 50 14 21 7 | 49 56 42 38 | 21 49 56.
        // The last 56 finds all 11 channels it can reach (56 63 70 77 7 14 21
        // 28 35 42 49) taken by then and stays a repeat.
        {289669251, "Using id:2E2FA185 fh: 31 0E 35 3F 32 15 1C 07 38 46 2A 26 23 4D 38 \n",
         "Hop channels: 1 kept as repeats, no free channel left\n"},
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ(command(SLT_Cmds, PROTOCMD_INIT),
                  "Trying to switch banks\nBK2421 detected\n" + std::string(c.line) + c.warning)
            << c.fixed_id;
    }
}

TEST_F(Slt, NewPowerTakesEffectAfterTheFrameThatWrapsTheHops)
{
    SpiLog log;
    command(SLT_Cmds, PROTOCMD_INIT);
    run_until(FRAME_AT + 2000);
    log.clear();
    Model.tx_power = TXPOWER_3mW;  // level 1: RF_SETUP 0x23
    run_until(FRAME_AT + 20 * 22000);
    const std::vector<RegWrite> power = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(power.size(), 1u);
    // Frame 14 (from 0) tunes the last hop channel; its third packet checks.
    EXPECT_EQ(power[0].at, FRAME_AT + 14 * 22000 + 2000);
    EXPECT_EQ(power[0].bytes, Bytes{0x23});
}

TEST_F(Slt, AWaitThatNeverEndsGivesUpAndSaysSoOnce)
{
    // A chip that never reports a transmit done (TX_DS clear).
    FakeNrf chip;
    chip.status = 0x8E;
    use_chip(chip);
    SpiLog log;
    command(SLT_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    run_until(FRAME_AT + 3 * 22000 + 2000);
    std::string out = console.finish();
    EXPECT_EQ(out, "Packet not sent in time\n");
    // Every packet still goes out on time, each after 500 status reads.
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 1u + 3 * 4);
    EXPECT_EQ(sent[4].at, FRAME_AT + 22000);
    int reads = 0;
    for (const SpiTransfer& t : log.transfers())
        if (t.ms == START_MS + FRAME_AT + 1000 && t.bytes == Bytes{0x07, 0xFF})
            reads++;
    EXPECT_EQ(reads, 500);

    // Once a wait succeeds, the next one that fails is said again.
    chip.status = 0xAE;
    run_until(FRAME_AT + 4 * 22000);
    chip.status = 0x8E;
    ConsoleCapture again;
    run_until(FRAME_AT + 5 * 22000);
    EXPECT_EQ(again.finish(), "Packet not sent in time\n");
}

}  // namespace
