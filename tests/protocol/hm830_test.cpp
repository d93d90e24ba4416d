// HM830: the bind scan a silent receiver sees, the hand-over to data when
// one answers, the data packet's bytes, and the checksum.
#include "protocol/hm830_nrf24l01.h"

#include "protocol/nrf24_fixture.h"

namespace {

class Hm830 : public Nrf24Test {
protected:
    // The last address selected for receiving (RX_ADDR_P0, five bytes).
    static Bytes own_address(const SpiLog& log)
    {
        std::vector<RegWrite> w = writes(log, NRF24L01_0A_RX_ADDR_P0);
        return w.empty() ? Bytes() : w.back().bytes;
    }
};

// The checksum is 0xA5 with every byte XOR-ed in: each of its eight steps
// is a one-bit rotation, so eight of them leave the byte as it was.
TEST_F(Hm830, ChecksumOfKnownBytes)
{
    const u8 zeros[6] = {};
    EXPECT_EQ(HM830_Crc8(zeros, 6), 0xA5);
    const u8 abc[3] = {0x61, 0x62, 0x63};
    EXPECT_EQ(HM830_Crc8(abc, 3), 0xC5);  // A5 ^ 61 ^ 62 ^ 63
    const u8 one[1] = {0x80};
    EXPECT_EQ(HM830_Crc8(one, 1), 0x25);
}

// A receiver that never acknowledges (status 0x0E): the bind packet goes
// round the seven channels on the own address, then on the bind address,
// 20 ms apart, over and over, binding all along. When one is acknowledged
// the next call sends data on the own address, 14 ms later.
TEST_F(Hm830, BindScanUntilAcknowledgedThenData)
{
    FakeNrf chip;
    chip.status = 0x0E;
    use_chip(chip);
    Model.fixed_id = 1234;
    HM830_Cmds(PROTOCMD_INIT);
    EXPECT_NE(PROTOCOL_Binding(), 0u);
    SpiLog log;
    run_until(50000 + 20000 * 28);  // two rounds of 14
    // The first call selects the own address (the set-up left the bind one).
    const Bytes own = writes(log, NRF24L01_0A_RX_ADDR_P0).at(0).bytes;
    ASSERT_EQ(own.size(), 5u);
    EXPECT_EQ(own[4], 0xEE);
    const std::vector<Payload> sent = payloads(log);
    const std::vector<int> channels = payload_channels(log);
    ASSERT_EQ(sent.size(), 29u);
    const int rf_ch[7] = {8, 53, 18, 63, 28, 73, 38};
    // Bytes 0-5: the own address and C2; byte 6 their checksum.
    Bytes bind(own);
    bind.push_back(0xC2);
    bind.push_back(HM830_Crc8(bind.data(), 6));
    for (size_t i = 0; i < sent.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].at, 50000 + 20000 * i);
        EXPECT_EQ(channels[i], rf_ch[i % 7]);
        EXPECT_EQ(sent[i].bytes, bind);
    }
    // The address switches: own at packet 0, 14 and 28, bind at 7 and 21.
    std::vector<RegWrite> tx = writes(log, NRF24L01_10_TX_ADDR);
    ASSERT_EQ(tx.size(), 5u);
    const Bytes bind_addr = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    const u32 expect_at[5] = {50000, 190000, 330000, 470000, 610000};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(tx[i].at, expect_at[i]);
        EXPECT_EQ(tx[i].bytes, i % 2 ? bind_addr : own);
    }
    EXPECT_NE(PROTOCOL_Binding(), 0u);

    chip.status = 0x2E;  // the last bind packet acknowledged
    log.clear();
    run_until(630000 + 14000 + 20000);
    const std::vector<Payload> data = payloads(log);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(data[0].at, 630000u);
    EXPECT_EQ(data[1].at, 644000u);
    EXPECT_EQ(data[2].at, 664000u);
    EXPECT_EQ(writes(log, NRF24L01_10_TX_ADDR).back().bytes, own);
    // Sticks centred: throttle 50, the address bytes 2-4, no trim.
    const Bytes centred = {0x32, 0x00, own[2], own[3], own[4], 0x00,
                           (u8)(0xA5 ^ 0x32 ^ own[2] ^ own[3] ^ own[4])};
    EXPECT_EQ(data[0].bytes, centred);

    // A missed acknowledgement: back to the first channel at once, 14 ms.
    chip.status = 0x0E;
    log.clear();
    run_until(664000 + 20000 + 14000);
    ASSERT_EQ(payloads(log).size(), 2u);
    EXPECT_EQ(payloads(log)[0].at, 684000u);
    EXPECT_EQ(payloads(log)[1].at, 698000u);
    EXPECT_EQ(payload_channels(log), (std::vector<int>{8, 8}));
    HM830_Cmds(PROTOCMD_DEINIT);
}

// Data packets from the sticks (channel order TAERG). On the echoing bus
// every status read shows bit 5, so the first call already hands over to
// data: no bind packet was ever built, yet bytes 2-4 carry the address.
TEST_F(Hm830, DataPacketFromTheSticks)
{
    const struct {
        s16 thr, ail, ele, rud, gear;
        u8 b0, b1, b5;
    } cases[] = {
        {0, 0, 0, 0, 0, 0x32, 0x00, 0x00},             // 0 * 50 / 10000 + 50 = 50
        {-10000, -10000, 0, 0, 0, 0x00, 0x27, 0x00},   // 0; a = -8 -> 7 | sign 0x20
        {-15000, 10000, 0, 0, 0, 0x00, 0x07, 0x00},    // -75 + 50 < 0 -> 0; a = 8 -> 7
        {10000, -1249, 0, 0, 0, 0x64, 0x00, 0x00},     // 100; a = -0 is not negative
        {15000, -2500, 1, 0, 0, 0x7D, 0x62, 0x00},     // 125; a = -2 -> 0x22, turbo 0x40
        {0, 0, 0, -10000, 1, 0x32, 0x80, 0x3F},        // button 0x80; t = -31 -> 0x1F | 0x20
        {0, 0, -1, 5000, 0, 0x32, 0x00, 0x0F},         // ele <= 0: no turbo; t = 15
        {0, 0, 0, -15000, 0, 0x32, 0x00, 0x3F},        // t = -46 -> limited to 31, sign
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thr << " " << c.ail << " " << c.ele << " " << c.rud);
        Channels[0] = c.thr;
        Channels[1] = c.ail;
        Channels[2] = c.ele;
        Channels[3] = c.rud;
        Channels[4] = c.gear;
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        HM830_Cmds(PROTOCMD_INIT);
        run_until(50000);
        const Bytes own = own_address(log);
        ASSERT_EQ(own.size(), 5u);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        const Bytes expect = {c.b0, c.b1, own[2], own[3], own[4], c.b5,
                              (u8)(0xA5 ^ c.b0 ^ c.b1 ^ own[2] ^ own[3] ^ own[4] ^ c.b5)};
        EXPECT_EQ(sent[0].bytes, expect);
        HM830_Cmds(PROTOCMD_DEINIT);
    }
}

// The fixed ID changes the own address; its byte 4 stays EE.
TEST_F(Hm830, FixedIdChoosesTheAddress)
{
    const u32 ids[3] = {0, 1, 0x12345678};
    Bytes own[3];
    for (int i = 0; i < 3; i++) {
        Model.fixed_id = ids[i];
        HEADLESS_SetMs(START_MS);
        ConsoleCapture console;  // the bank set-up's lines
        HM830_Cmds(PROTOCMD_INIT);
        console.finish();
        SpiLog log;
        run_until(50000);
        own[i] = own_address(log);
        ASSERT_EQ(own[i].size(), 5u);
        EXPECT_EQ(own[i][4], 0xEE);
        HM830_Cmds(PROTOCMD_DEINIT);
    }
    EXPECT_NE(own[0], own[1]);
    EXPECT_NE(own[1], own[2]);
}

}  // namespace
