// ESky on the headless board: chip set-up with the data or the bind
// address, the seven-packet hop cycle on the two channels drawn at the
// start and its end bytes, the six sticks read once a cycle, the 1000
// bind packets, the ID, the wait for an unsent packet and the power
// update. Values are worked out by hand from the packet layout; the
// generator states that give a wanted channel draw were found by stepping
// the generator by hand (a separate script, not this code).
#include "protocol/esky_nrf24l01.h"

#include "misc.h"
#include "protocol/nrf24_fixture.h"

namespace {

// rand32() from this state gives 0x4E390002, and 0x4E390002 mod 74 = 0:
// channel code 10, channel 1 = (5 * 0 + 37) mod 74 + 10 = 47, channel 2 =
// 0 mod 74 + 10 = 10; end bytes 6, 2 * 47 = 94, 2 * 10 = 20.
constexpr u32 SEED_D0 = 22;
// 0xE513C001 mod 74 = 73: code 83, channel 1 = 402 mod 74 + 10 = 42,
// channel 2 = 365 mod 74 + 10 = 79; end bytes 6, 84, 158.
constexpr u32 SEED_D73 = 71;

// Fixed ID 1234: 0xB2C54A2F XOR (1234 + (1234 << 16)) = 0xB6174EFD; the
// ID bytes are bits 16-23, 8-15, 0-7, then BB.
const Bytes ID_1234 = {0x17, 0x4E, 0xFD, 0xBB};

class Esky : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_ESKY;
        Model.fixed_id = 1234;
        saved_seed_ = rand_seed;
    }
    void TearDown() override
    {
        rand_seed = saved_seed_;
        Nrf24Test::TearDown();
    }

    // A start (binding or not) and its second set-up with the generator
    // at `seed`, on a chip that reports every packet sent; then `count`
    // calls of the callback itself, without the scheduler's clock.
    std::vector<Payload> calls(enum ProtoCmds cmd, u32 seed, int count, SpiLog& log, std::string* printed = nullptr)
    {
        use_chip(acked_);
        command(ESKY_Cmds, cmd);
        CLOCK_StopTimer();
        ConsoleCapture console;
        rand_seed = seed;
        ESKY_RunCallback();  // the second set-up
        log.clear();
        for (int i = 0; i < count; i++)
            ESKY_RunCallback();
        const std::string out = console.finish();
        if (printed)
            *printed = out;
        return payloads(log);
    }

    FakeNrf acked_;

private:
    u32 saved_seed_ = 0;
};

std::string bank_rows_without_zeros()
{
    return "50 53\n07 FF\n"
           "20 40 4B 01 E2\n21 C0 4B 00 00\n22 D0 FC 8C 02\n23 F9 00 39 21\n24 C1 96 9A 1B\n25 24 06 7F A6\n"
           "2C 00 12 73 00\n2D 46 B4 80 00\n2E 41 10 04 82 20 08 08 F2 7D EF FF\n"
           "24 C7 96 9A 1B\n24 C1 96 9A 1B\n50 53\n";
}

TEST_F(Esky, StartWithoutBindingSendsTheSevenPacketCycleEvery3333)
{
    Model.tx_power = TXPOWER_10mW;  // power level 1
    FakeNrf chip;
    use_chip(chip);
    SpiLog log;
    EXPECT_EQ(command(ESKY_Cmds, PROTOCMD_INIT), "Trying to switch banks\nBK2421 detected\n");
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    // CONFIG 0C, no auto-acknowledge, pipe 0; the data address: 4-byte
    // addresses (AW 2), the ID on pipe 0 and TX; no retries; channel 50;
    // 1 Mbit/s (RF_SETUP 0x0F with bits 3 and 5 cleared: 07), power level 1
    // (03); status cleared; widths 13 on all six pipes; FIFO status 0.
    EXPECT_EQ(at(log, 0), "20 0C\n21 00\n22 01\n23 02\n2A 17 4E FD BB\n30 17 4E FD BB\n24 00\n25 32\n26 07\n26 03\n"
                          "27 70\n31 0D\n32 0D\n33 0D\n34 0D\n35 0D\n36 0D\n37 00\n" +
                              bank_rows_without_zeros());

    run_until(49999);
    rand_seed = SEED_D0;
    ConsoleCapture console;
    run_until(50001);
    EXPECT_EQ(console.finish(), "channel code 10, channel1 47, channel2 10\n");
    EXPECT_EQ(at(log, 50000), "E1\n20 0E\n") << "second set-up: flush, power up as transmitter";
    EXPECT_TRUE(seen_tunes().empty()) << "no bind tune without binding";

    ConsoleCapture quiet;
    run_until(50150 + 15 * 3333 + 1);
    EXPECT_EQ(quiet.finish(), "");
    // Six centred sticks, 1500 = 05 DC each, then the slot's end byte.
    const std::string centred = "05 DC 05 DC 05 DC 05 DC 05 DC 05 DC";
    EXPECT_EQ(at(log, 50150), "25 2F\nE1\nA0 " + centred + " 06\n") << "the first packet needs no status look";
    EXPECT_EQ(at(log, 50150 + 3333), "07 FF\n25 2F\nE1\nA0 " + centred + " 5E\n");
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 16u);
    const std::vector<int> channels = payload_channels(log);
    // Slots 0-2 on channel 1, 3-5 on channel 2; the seventh slot repeats
    // slot 0 (channel 1, end byte 6) before the cycle starts again.
    const int slot_channel[7] = {47, 47, 47, 10, 10, 10, 47};
    const u8 slot_end[7] = {6, 94, 20, 6, 94, 20, 6};
    for (size_t i = 0; i < sent.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].at, 50150 + 3333 * i);
        EXPECT_EQ(channels[i], slot_channel[i % 7]);
        EXPECT_EQ(hex(sent[i].bytes), centred + " " + hex({slot_end[i % 7]}));
    }
}

TEST_F(Esky, ChannelDrawSetsTheHopChannelsAndEndBytes)
{
    SpiLog log;
    std::string printed;
    const std::vector<Payload> sent = calls(PROTOCMD_INIT, SEED_D73, 14, log, &printed);
    EXPECT_EQ(printed, "channel code 83, channel1 42, channel2 79\n");
    ASSERT_EQ(sent.size(), 14u);
    const std::vector<int> channels = payload_channels(log);
    const int slot_channel[7] = {42, 42, 42, 79, 79, 79, 42};
    const u8 slot_end[7] = {6, 84, 158, 6, 84, 158, 6};
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(channels[i], slot_channel[i % 7]) << "packet " << i;
        EXPECT_EQ(sent[i].bytes[12], slot_end[i % 7]) << "packet " << i;
    }
}

// Channel order AETRG; six values c * 500 / 10000 + 1500 (truncated, c
// held to +-10000) high byte first, read at the first slot of each cycle
// only: a stick moved during a cycle shows from the next.
TEST_F(Esky, SticksAreReadOncePerCycle)
{
    // 1000 = 03 E8, 2000 = 07 D0, -150 % held at 1000, +50 %: 1750 = 06 D6,
    // 20: 1501 = 05 DD, -20: 1499 = 05 DB.
    const s16 first[6] = {-10000, 10000, -15000, 5000, 20, -20};
    for (int i = 0; i < 6; i++)
        Channels[i] = first[i];
    Channels[6] = 10000;  // a seventh channel is not sent
    SpiLog log;
    std::vector<Payload> sent = calls(PROTOCMD_INIT, SEED_D0, 2, log);
    for (int i = 0; i < 6; i++)
        Channels[i] = 0;
    for (int i = 0; i < 6; i++)
        ESKY_RunCallback();
    sent = payloads(log);
    ASSERT_EQ(sent.size(), 8u);
    const std::string moved = "03 E8 07 D0 03 E8 06 D6 05 DD 05 DB";
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(hex(Bytes(sent[i].bytes.begin(), sent[i].bytes.begin() + 12)), moved) << "packet " << i;
    EXPECT_EQ(hex(sent[7].bytes), "05 DC 05 DC 05 DC 05 DC 05 DC 05 DC 06") << "the next cycle";
}

// The Bind command: the bind tune with the second set-up, 1000 bind
// packets on channel 50 to the 3-byte zero address, then the data
// address, the end of binding and the done tune, and data on channel 1.
TEST_F(Esky, BindSends1000BindPacketsThenData)
{
    FakeNrf chip;
    use_chip(chip);
    SpiLog log;
    command(ESKY_Cmds, PROTOCMD_BIND);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    EXPECT_LE(PROTOCOL_Binding(), 3333u);
    // The bind address: AW 1, three zero bytes on pipe 0 and TX.
    const std::string bind_setup = "20 0C\n21 00\n22 01\n23 01\n2A 00 00 00\n30 00 00 00\n24 00\n25 32\n";
    EXPECT_EQ(at(log, 0).substr(0, bind_setup.size()), bind_setup);
    run_until(49999);
    rand_seed = SEED_D0;
    ConsoleCapture console;
    run_until(50150 + 3333 + 1);
    EXPECT_EQ(console.finish(), "channel code 10, channel1 47, channel2 10\n");
    EXPECT_EQ(seen_tunes(), std::vector<int>{MUSIC_TELEMALARM1});
    // tx_id[1], tx_id[2], tx_id[0], the channel code, 18 29, seven zeros.
    const std::string bind = "4E FD 17 0A 18 29 00 00 00 00 00 00 00";
    std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at, 50150u);
    EXPECT_EQ(sent[1].at, 50150u + 3333);
    for (const Payload& p : sent)
        EXPECT_EQ(hex(p.bytes), bind);
    EXPECT_EQ(payload_channels(log), (std::vector<int>{50, 50}));

    // The other 998 straight through the callback.
    CLOCK_StopTimer();
    log.clear();
    ConsoleCapture rest;
    int ended_at = 0;
    for (int i = 0; i < 998 && !ended_at; i++) {
        ESKY_RunCallback();
        if (PROTOCOL_Binding() == 0)
            ended_at = i + 3;
    }
    rest.finish();
    EXPECT_EQ(ended_at, 1000) << "the 1000th bind packet ends binding";
    sent = payloads(log);
    ASSERT_EQ(sent.size(), 998u);
    EXPECT_EQ(hex(sent.back().bytes), bind);
    MUSIC_PlayPending();
    EXPECT_EQ(seen_tunes(), (std::vector<int>{MUSIC_TELEMALARM1, MUSIC_DONE_BINDING}));
    // After the last bind packet: the data address, 4 bytes.
    const std::string after = log.text().substr(log.text().rfind("NRF24L01: A0 "));
    EXPECT_NE(after.find(spi_line("NRF24L01", {0x23, 0x02}) + spi_line("NRF24L01", {0x2A, 0x17, 0x4E, 0xFD, 0xBB}) +
                         spi_line("NRF24L01", {0x30, 0x17, 0x4E, 0xFD, 0xBB})),
              std::string::npos)
        << after;
    EXPECT_EQ(writes(log, NRF24L01_03_SETUP_AW).size(), 1u);

    log.clear();
    ESKY_RunCallback();
    sent = payloads(log);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hex(sent[0].bytes), "05 DC 05 DC 05 DC 05 DC 05 DC 05 DC 06");
    EXPECT_EQ(payload_channels(log)[0], 47);
}

// With a fixed ID f the ID is 0xB2C54A2F XOR (f + (f << 16)); without,
// the CRCs of the model and the transmitter records, mod 999999.
TEST_F(Esky, IdFollowsTheFixedIdOrTheRecords)
{
    const struct {
        u32 fixed_id;
        Bytes id;
    } cases[] = {
        {1, {0xC4, 0x4A, 0x2E, 0xBB}},            // 0xB2C54A2F ^ 0x00010001 = 0xB2C44A2E
        {1234, ID_1234},
        {0x12345678, {0x69, 0x1C, 0x57, 0xBB}},   // ^ (0x12345678 + 0x56780000) = 0xDA691C57
    };
    for (const auto& c : cases) {
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ((u32)(uintptr_t)ESKY_Cmds(PROTOCMD_CURRENT_ID), c.fixed_id);
        SpiLog log;
        ConsoleCapture console;
        ESKY_Cmds(PROTOCMD_INIT);
        console.finish();
        EXPECT_EQ(writes(log, NRF24L01_10_TX_ADDR).at(0).bytes, c.id) << c.fixed_id;
        CLOCK_StopTimer();
    }

    Model.fixed_id = 0;
    const auto address_of_start = [] {
        SpiLog log;
        ConsoleCapture console;
        ESKY_Cmds(PROTOCMD_INIT);
        console.finish();
        CLOCK_StopTimer();
        return writes(log, NRF24L01_10_TX_ADDR).at(0).bytes;
    };
    strcpy(Model.name, "Heli");
    const u32 id = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % 999999;
    const Bytes addr = address_of_start();
    EXPECT_EQ(addr, (Bytes{(u8)(id >> 16), (u8)(id >> 8), (u8)id, 0xBB}));
    EXPECT_LE(addr[0], 0x0F) << "below 999999 = 0x0F423F";
    strcpy(Model.name, "Heli2");
    EXPECT_NE(address_of_start(), addr) << "another model, another ID";
}

// The echoing bus reads 0xFF from the status: one packet, then a status
// look every 100 for ever, said once; binding waits the same way.
TEST_F(Esky, AnUnsentPacketIsWaitedForAndReportedOnce)
{
    for (enum ProtoCmds cmd : {PROTOCMD_INIT, PROTOCMD_BIND}) {
        SCOPED_TRACE(cmd);
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        command(ESKY_Cmds, cmd);
        ConsoleCapture console;
        run_until(50150 + 3333 + 1000);
        const std::string printed = console.finish();
        EXPECT_EQ(printed.substr(printed.find('\n') + 1), "Packet not sent yet\n");
        ASSERT_EQ(payloads(log).size(), 1u);
        EXPECT_EQ(at(log, 50150 + 3333), "07 FF\n");
        EXPECT_EQ(at(log, 50150 + 3433), "07 FF\n");
        EXPECT_EQ(at(log, 50150 + 3383), "");
        CLOCK_StopTimer();
    }
}

// A changed power is applied when the slot counter wraps, after the
// seventh packet of a cycle; the command applies it at once.
TEST_F(Esky, NewPowerTakesEffectWhenTheCycleWraps)
{
    SpiLog log;
    calls(PROTOCMD_INIT, SEED_D0, 1, log);
    log.clear();
    Model.tx_power = TXPOWER_1mW;  // level 0: RF_SETUP 0x01 (1 Mbit/s)
    int applied_after = 0;
    for (int i = 2; i <= 14 && !applied_after; i++) {
        ESKY_RunCallback();
        if (!writes(log, NRF24L01_06_RF_SETUP).empty())
            applied_after = i;
    }
    EXPECT_EQ(applied_after, 7) << "the seventh packet";
    EXPECT_EQ(writes(log, NRF24L01_06_RF_SETUP).at(0).bytes, Bytes{0x01});

    log.clear();
    Model.tx_power = TXPOWER_30mW;  // level 2
    ESKY_Cmds(PROTOCMD_SET_TXPOWER);
    for (int i = 0; i < 14; i++)
        ESKY_RunCallback();
    const std::vector<RegWrite> power = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].bytes, Bytes{0x05});
}

}  // namespace
