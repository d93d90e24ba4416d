// YD717 and SymaX: the packet each format builds from the sticks, the
// bind round a silent receiver gets, and data once one answers.
#include "protocol/yd717_nrf24l01.h"

#include "protocol/nrf24_fixture.h"

namespace {

using Yd717 = Nrf24Test;

u8 inverted_sum(const Bytes& b)
{
    u8 sum = 0;
    for (size_t i = 0; i < 8; i++)
        sum = (u8)(sum + b[i]);
    return (u8)~sum;
}

// The first data packet, 500 ms after the start (channel order AETRG).
// A stick value v gives (v * 255 / 10000 + 256) >> 1: 128 centred, 255 at
// +100 %, 0 at -100 % (and beyond, limited).
TEST_F(Yd717, DataPacketOfEachFormat)
{
    const struct {
        enum Protocols protocol;
        s16 format;
        s16 ail, ele, thr, rud, gear, flip;
        Bytes bytes;  // without the sum byte
        bool sum;
    } cases[] = {
        // rudder 255 - 128 = 127, trims 127 >> 1 = 63, 128 >> 1 = 64,
        // aileron 255 - 128 = 127; YD717: elevator, aileron, rudder trims.
        {PROTOCOL_YD717, 0, 0, 0, 0, 0, 0, 0, {128, 127, 64, 128, 127, 63, 63, 0x00}, false},
        // Sky Wlkr: rudder, elevator, aileron trims, and the sum byte.
        {PROTOCOL_YD717, 1, 0, 0, 0, 0, 0, 0, {128, 127, 63, 128, 127, 64, 63, 0x00}, true},
        // XinXun: the rudder not inverted (128), its trim still is.
        {PROTOCOL_YD717, 2, 0, 0, 0, 0, 0, 0, {128, 128, 63, 128, 127, 64, 63, 0x00}, true},
        // SymaX ignores the format: as Sky Wlkr.
        {PROTOCOL_SymaX, 2, 0, 0, 0, 0, 0, 0, {128, 127, 63, 128, 127, 64, 63, 0x00}, true},
        // Full sticks: thr +100 % 255; ail -150 % limited: 255 - 0 = 255,
        // trim 127; ele -100 % 0, trim 0; rud +100 % 255: 0, trim 0; the
        // gear switch sets the low nibble, flip bit 4.
        {PROTOCOL_YD717, 0, -15000, -10000, 10000, 10000, 1, 1, {255, 0, 0, 0, 255, 127, 0, 0x1F}, false},
        // thr -100 %: (-255 + 256) >> 1 = 0; ail +50 %: 255 - 191 = 64 (127 + 256 >> 1 = 191), trim 32.
        {PROTOCOL_SymaX, 0, 5000, 0, -10000, 0, 0, 1, {0, 127, 63, 128, 64, 64, 32, 0x10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ProtocolNames[c.protocol] << " format " << c.format << " ail " << c.ail);
        Model.protocol = c.protocol;
        Model.proto_opts[0] = c.format;
        Channels[0] = c.ail;
        Channels[1] = c.ele;
        Channels[2] = c.thr;
        Channels[3] = c.rud;
        Channels[4] = c.gear;
        Channels[5] = c.flip;
        HEADLESS_SetMs(START_MS);
        ConsoleCapture console;
        YD717_Cmds(PROTOCMD_INIT);
        SpiLog log;
        run_until(500);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        Bytes want = c.bytes;
        if (c.sum)
            want.push_back(inverted_sum(want));
        EXPECT_EQ(sent[0].bytes, want);
        YD717_Cmds(PROTOCMD_DEINIT);
        console.finish();
    }
}

// A receiver that does not know the ID: the chip gives up on the data
// packet (status bit 4), six bind packets go on the bind address 1 ms
// apart, then data on the own address again; once that is acknowledged
// binding ends and data follows every 1 ms.
TEST_F(Yd717, BindRoundThenData)
{
    for (enum Protocols protocol : {PROTOCOL_YD717, PROTOCOL_SymaX}) {
        SCOPED_TRACE(ProtocolNames[protocol]);
        FakeNrf chip;
        chip.status = 0x9E;  // BK2421, retries exhausted
        use_chip(chip);
        Model.protocol = protocol;
        Model.fixed_id = 0x01020304;
        HEADLESS_SetMs(START_MS);
        ConsoleCapture console;
        SpiLog setup;
        YD717_Cmds(PROTOCMD_INIT);
        EXPECT_NE(PROTOCOL_Binding(), 0u);
        const Bytes own = writes(setup, NRF24L01_10_TX_ADDR).at(0).bytes;
        ASSERT_EQ(own.size(), 5u);
        EXPECT_EQ(own[4], 0xC1);
        SpiLog log;
        run_until(7500);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 8u);
        // Bind packet: the ID's four bytes, 56 AA 32 00, the inverted sum.
        Bytes bind(own.begin(), own.begin() + 4);
        for (u8 b : {0x56, 0xAA, 0x32, 0x00})
            bind.push_back(b);
        bind.push_back(inverted_sum(bind));
        EXPECT_EQ(sent[0].at, 500u);  // data
        for (int i = 1; i <= 6; i++) {
            EXPECT_EQ(sent[i].at, 500u + 1000 * i);
            EXPECT_EQ(sent[i].bytes, bind);
        }
        EXPECT_EQ(sent[7].at, 7500u);
        EXPECT_EQ(sent[7].bytes, sent[0].bytes);
        const u8 b = protocol == PROTOCOL_SymaX ? 0x60 : 0x65;
        const std::vector<RegWrite> tx = writes(log, NRF24L01_10_TX_ADDR);
        ASSERT_EQ(tx.size(), 2u);
        EXPECT_EQ(tx[0].at, 1500u);
        EXPECT_EQ(tx[0].bytes, (Bytes{b, b, b, b, b}));
        EXPECT_EQ(tx[1].at, 7500u);
        EXPECT_EQ(tx[1].bytes, own);
        EXPECT_NE(PROTOCOL_Binding(), 0u);

        chip.status = 0xAE;  // acknowledged
        log.clear();
        run_until(10500);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        const std::vector<Payload> data = payloads(log);
        ASSERT_EQ(data.size(), 2u);  // 8500 ends binding, then 9500, 10500
        EXPECT_EQ(data[0].at, 9500u);
        EXPECT_EQ(data[1].at, 10500u);
        EXPECT_NE(std::find(seen_tunes().begin(), seen_tunes().end(), MUSIC_DONE_BINDING), seen_tunes().end());
        YD717_Cmds(PROTOCMD_DEINIT);
        console.finish();
        EMU_SpiAnswer(nullptr, nullptr);
    }
}

}  // namespace
