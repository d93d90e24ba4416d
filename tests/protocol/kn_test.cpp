// KN: the hop list drawn from the ID, the data packets of a hop cycle
// with their counters and timing, the stick scaling, binding on the fixed
// address at 1 Mbit/s, and the pending line said once.
#include "protocol/kn_nrf24l01.h"

#include <algorithm>

#include "protocol/nrf24_fixture.h"

namespace {

class Kn : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_KN;
    }

    // Starts and returns the console lines; the timer keeps running.
    static std::string start(enum ProtoCmds cmd = PROTOCMD_INIT)
    {
        ConsoleCapture console;
        KN_Cmds(cmd);
        return console.finish();
    }

    // The hop channels the start announced ("FQ ch 32 04 3C 22").
    static Bytes announced_channels(const std::string& printed)
    {
        const size_t at = printed.find("FQ ch ");
        unsigned c[4];
        if (at == std::string::npos || sscanf(printed.c_str() + at, "FQ ch %X %X %X %X", &c[0], &c[1], &c[2], &c[3]) != 4)
            return {};
        return {(u8)c[0], (u8)c[1], (u8)c[2], (u8)c[3]};
    }
    static Bytes announced_id(const std::string& printed)
    {
        const size_t at = printed.find("TX id ");
        unsigned c[4];
        if (at == std::string::npos || sscanf(printed.c_str() + at, "TX id %X %X %X %X", &c[0], &c[1], &c[2], &c[3]) != 4)
            return {};
        return {(u8)c[0], (u8)c[1], (u8)c[2], (u8)c[3]};
    }
};

// r = r * 1664525 + 1013904223; candidate (r >> 8) % 73 + 2, kept when
// its parity differs from the seed's and it is new.
TEST_F(Kn, HopChannelsFromTheSeed)
{
    // Seed 0 (even, so odd channels): r = 3C6EF35F -> 3960563 % 73 = 21 -> 23;
    // 47502932 -> 46 (even, skipped); D1CCF6E9 -> 19; AAF95334 -> 33;
    // 6252E503 -> 41.
    u8 ch[4];
    KN_CalcHopChannels(0, ch);
    EXPECT_EQ(Bytes(ch, ch + 4), (Bytes{23, 19, 33, 41}));
    // Seed AD9244D5 (odd, so even channels): 0D165030 -> 5 skipped;
    // 9F3425CF -> 50; CA5C58E2 -> 4; FC9B82D9 -> 17 skipped; CDA80E64 -> 60;
    // 0B778673 -> 34.
    KN_CalcHopChannels(0xAD9244D5, ch);
    EXPECT_EQ(Bytes(ch, ch + 4), (Bytes{50, 4, 60, 34}));
    // Over many seeds: four distinct channels in 2 .. 74 of the other parity.
    u32 seed = 12345;
    for (int i = 0; i < 2000; i++) {
        seed = seed * 2654435761u + 17;
        KN_CalcHopChannels(seed, ch);
        for (int k = 0; k < 4; k++) {
            ASSERT_GE(ch[k], 2);
            ASSERT_LE(ch[k], 74);
            ASSERT_NE(ch[k] & 1, (int)(seed & 1));
            for (int j = 0; j < k; j++)
                ASSERT_NE(ch[j], ch[k]);
        }
    }
}

// A chip that reports every packet sent: 150 ms after the set-up the data
// address, then four packets per hop channel 2 ms apart and an empty 2 ms
// slot: 10 ms per channel, 40 ms per cycle. Byte 13 carries the counters
// as advanced for the packet: on channel index 0, 0x20, 0x40, 0x60 and
// then 0x84 (count 4, index already 1).
TEST_F(Kn, HopCycleOfData)
{
    FakeNrf chip;
    use_chip(chip);
    Model.fixed_id = 0x1234;
    const std::string printed = start();
    const Bytes hop = announced_channels(printed);
    const Bytes id = announced_id(printed);
    ASSERT_EQ(hop.size(), 4u);
    ASSERT_EQ(id.size(), 4u);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    SpiLog log;
    run_until(50150 + 2 * 40000);
    // The second set-up at 50 s: flush both, power up, the data address
    // (the ID, then 'K') at 250 kbit/s.
    EXPECT_EQ(at(log, 50000), "E1\nE2\n20 0E\n30 " + hex(id) + " 4B\n26 27\n");
    const std::vector<Payload> sent = payloads(log);
    const std::vector<int> channels = payload_channels(log);
    ASSERT_EQ(sent.size(), 33u);  // two cycles of 16 and the next one's first
    for (size_t i = 0; i < sent.size(); i++) {
        SCOPED_TRACE(i);
        const int idx = (int)(i / 4) % 4, count = (int)(i % 4) + 1;
        EXPECT_EQ(sent[i].at, 50150 + 10000 * (i / 4) + 2000 * (i % 4));
        EXPECT_EQ(channels[i], hop[idx]);
        const int after = count == 4 ? (idx + 1) & 3 : idx;
        EXPECT_EQ(sent[i].bytes[13], (u8)(count << 5 | after << 2));
    }
    EXPECT_EQ(sent[0].bytes[13], 0x20);
    EXPECT_EQ(sent[3].bytes[13], 0x84);
    EXPECT_EQ(sent[15].bytes[13], 0x80);  // the last of index 3 names index 0
    KN_Cmds(PROTOCMD_DEINIT);
}

// c within +-10000, c * 511 / 10000 + 512 (1 .. 1023) as big-endian
// pairs: throttle, aileron, elevator, rudder (TAERG); 64 64 64 64; the
// flags from channels 5-8 (bits 0, 1, 2, 6); the counters; 00 00.
TEST_F(Kn, DataPacketFromTheSticks)
{
    const struct {
        s16 ch[8];
        Bytes bytes;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x64, 0x64, 0x64, 0x64, 0x00, 0x20, 0, 0}},
        // -100 % 1, +100 % 1023 = 03FF, beyond limited; 5000: 255 + 512 = 767 = 02FF.
        {{-10000, 10000, -15000, 5000, 1, 1, 1, 1},
         {0x00, 0x01, 0x03, 0xFF, 0x00, 0x01, 0x02, 0xFF, 0x64, 0x64, 0x64, 0x64, 0x47, 0x20, 0, 0}},
        // -5000: -255 + 512 = 257 = 0101; 32767 limited: 03FF; +-1: 511 / 10000
        // truncates to 0, 512 = 0200; flags need > 0.
        {{-5000, 32767, 1, -1, 0, -1, 100, 0},
         {0x01, 0x01, 0x03, 0xFF, 0x02, 0x00, 0x02, 0x00, 0x64, 0x64, 0x64, 0x64, 0x04, 0x20, 0, 0}},
    };
    FakeNrf chip;
    use_chip(chip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch[0]);
        for (int i = 0; i < 8; i++)
            Channels[i] = c.ch[i];
        HEADLESS_SetMs(START_MS);
        start();
        SpiLog log;
        run_until(50150);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, c.bytes);
        KN_Cmds(PROTOCMD_DEINIT);
    }
}

// Binding (the bind command, or the start with "Re-bind" Yes): the bind
// address "KNDZK" at 1 Mbit/s, five packets on channel 83 2 ms apart
// ("KNDZ", the ID, the hop channels, 00 00 00, the "1Mbps" option), then
// data on the own address; the rate of the data follows "1Mbps".
TEST_F(Kn, BindThenData)
{
    const struct {
        enum ProtoCmds cmd;
        s16 rebind, use_1mbps;
        u8 data_rf_setup;  // with the fixture's power bits 06
    } cases[] = {
        {PROTOCMD_BIND, 0, 0, 0x27},
        {PROTOCMD_INIT, 1, 0, 0x27},
        {PROTOCMD_INIT, 1, 1, 0x07},
    };
    FakeNrf chip;
    use_chip(chip);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmd << " " << c.rebind << " " << c.use_1mbps);
        Model.proto_opts[0] = c.rebind;
        Model.proto_opts[1] = c.use_1mbps;
        HEADLESS_SetMs(START_MS);
        seen_tunes().clear();
        const std::string printed = start(c.cmd);
        const Bytes hop = announced_channels(printed), id = announced_id(printed);
        ASSERT_EQ(id.size(), 4u);
        EXPECT_NE(PROTOCOL_Binding(), 0u);
        SpiLog log;
        run_until(50150 + 5 * 2000);
        EXPECT_EQ(at(log, 50000), "E1\nE2\n20 0E\n30 4B 4E 44 5A 4B\n26 07\n");
        const std::vector<Payload> sent = payloads(log);
        const std::vector<int> channels = payload_channels(log);
        ASSERT_EQ(sent.size(), 6u);
        Bytes bind = {0x4B, 0x4E, 0x44, 0x5A};
        bind.insert(bind.end(), id.begin(), id.end());
        bind.insert(bind.end(), hop.begin(), hop.end());
        for (u8 b : {0, 0, 0})
            bind.push_back(b);
        bind.push_back((u8)c.use_1mbps);
        for (int i = 0; i < 5; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sent[i].at, 50150u + 2000 * i);
            EXPECT_EQ(channels[i], 83);
            EXPECT_EQ(sent[i].bytes, bind);
        }
        // The fifth ends binding and selects the data address and rate.
        EXPECT_EQ(writes(log, NRF24L01_10_TX_ADDR).back().bytes, (Bytes{id[0], id[1], id[2], id[3], 0x4B}));
        EXPECT_EQ(writes(log, NRF24L01_06_RF_SETUP).back().bytes, Bytes{c.data_rf_setup});
        EXPECT_EQ(writes(log, NRF24L01_06_RF_SETUP).back().at, 50150u + 4 * 2000);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        EXPECT_EQ(channels[5], hop[0]);
        EXPECT_EQ(sent[5].bytes[13], 0x20);
        EXPECT_EQ(seen_tunes(), (std::vector<int>{MUSIC_TELEMALARM1, MUSIC_DONE_BINDING}));
        KN_Cmds(PROTOCMD_DEINIT);
    }
}

// A chip that never reports the packet sent: after the first, the status
// is polled every 100, and "Packet not sent yet" is said once, until a
// packet goes out again. Binding waits the same way, silently.
TEST_F(Kn, PendingSaidOncePerWait)
{
    FakeNrf chip;
    chip.status = 0x8E;  // BK2421, nothing reported
    use_chip(chip);
    start();
    ConsoleCapture console;
    SpiLog log;
    run_until(50150 + 2000 + 100 * 50);
    EXPECT_EQ(payloads(log).size(), 1u);
    size_t polls = 0;
    for (const SpiTransfer& t : log.transfers())
        polls += t.bytes == Bytes{NRF24L01_07_STATUS, 0xFF};
    EXPECT_EQ(polls, 51u);  // at 52150, then every 100
    chip.status = 0xAE;     // sent: the next poll sends
    log.clear();
    run_until(now() + 100);
    EXPECT_EQ(payloads(log).size(), 1u);
    chip.status = 0x8E;
    run_until(now() + 2000 + 1000);
    EXPECT_EQ(console.finish(), "Packet not sent yet\nPacket not sent yet\n");

    ConsoleCapture bind;
    KN_Cmds(PROTOCMD_BIND);
    log.clear();
    run_until(now() + 50150 + 2000 + 1000);
    EXPECT_EQ(payloads(log).size(), 1u);
    EXPECT_EQ(bind.finish().find("Packet not sent yet"), std::string::npos);
    KN_Cmds(PROTOCMD_DEINIT);
}

// A power change takes effect with a packet that leaves the hop index at
// 0: the first three of index 0, or the last of index 3 (it wraps).
TEST_F(Kn, PowerChangeAtTheCycleStart)
{
    FakeNrf chip;
    use_chip(chip);
    start();
    run_until(50150 + 6000 + 1000);  // index 0 done
    Model.tx_power = TXPOWER_1mW;  // level 0: RF_SETUP 0x21
    SpiLog log;
    run_until(50150 + 40000);
    std::vector<RegWrite> power = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].at, 50150u + 30000 + 3 * 2000);  // the last packet of index 3
    EXPECT_EQ(power[0].bytes, Bytes{0x21});
    KN_Cmds(PROTOCMD_DEINIT);
}

}  // namespace
