// J6Pro on the headless board: chip set-up, the bind handshake with good
// and wrong receiver answers, the bound codes from the chip ID, the data
// packet's slots and the four packets of a frame. The expected bytes are
// worked out by hand from the packet layout; the comments show how.
#include "protocol/devo_fixture.h"

#include <map>
#include <string>

#include "protocol/j6pro_cyrf6936.h"

namespace {

using Bytes = std::vector<u8>;

// A CYRF6936 with registers that read as set, the manufacturer ID and a
// packet in its receive buffer.
struct J6Chip {
    u8 regs[64] = {};
    u8 mfg[6] = {};
    Packet rx = {};
    u8 address = 0;

    static u8 answer(int module, unsigned pos, u8 out, void* data)
    {
        J6Chip* chip = static_cast<J6Chip*>(data);
        if (module != CYRF6936)
            return out;
        if (pos == 0) {
            chip->address = out;
            return 0;
        }
        if (chip->address & 0x80)
            return 0;
        const unsigned i = pos - 1;
        switch (chip->address) {
        case CYRF_25_MFG_ID: return i < 6 ? chip->mfg[i] : 0;
        case CYRF_21_RX_BUFFER: return i < 16 ? chip->rx[i] : 0;
        default: return chip->regs[chip->address & 0x3F];
        }
    }
    // A receiver's answer as it should be: 15 bytes, status bits 0x1A.
    void answers(const Packet& p)
    {
        regs[CYRF_07_RX_IRQ_STATUS] = 0x1A;
        regs[CYRF_0A_RX_LENGTH] = 15;
        regs[CYRF_09_RX_COUNT] = 15;
        rx = p;
    }
};

class J6Pro : public DevoTest {
protected:
    void SetUp() override
    {
        DevoTest::SetUp();
        Model.protocol = PROTOCOL_J6PRO;
        Model.num_channels = 6;
    }
    static void start(enum ProtoCmds cmd = PROTOCMD_INIT) { J6PRO_Cmds(cmd); }
    void use_chip_j6(J6Chip& chip) { EMU_SpiAnswer(J6Chip::answer, &chip); }

    // Packets of any length loaded into the transmit buffer, as hex text.
    static std::vector<std::pair<u32, std::string>> written(const SpiLog& log)
    {
        std::vector<std::pair<u32, std::string>> out;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.module != CYRF6936 || t.bytes.empty() || t.bytes[0] != (0x80 | CYRF_20_TX_BUFFER))
                continue;
            std::string s;
            char b[4];
            for (size_t i = 1; i < t.bytes.size(); i++) {
                snprintf(b, sizeof(b), "%02X ", t.bytes[i]);
                s += b;
            }
            out.push_back({t.ms - START_MS, s});
        }
        return out;
    }
};

std::string text_at(const SpiLog& log, u32 ms)
{
    std::string s;
    char b[4];
    for (const SpiTransfer& t : log.transfers()) {
        if (t.ms != DevoTest::START_MS + ms)
            continue;
        for (u8 v : t.bytes) {
            snprintf(b, sizeof(b), "%02X ", v);
            s += b;
        }
        s += "\n";
    }
    return s;
}

const std::string DATA_CODE = "A3 02 F9 93 97 02 FA 5C E3 01 2B F1 DB 01 32 BE 6F \n";

TEST_F(J6Pro, StartWithoutBindingScansThenSendsFourPacketsAFrame)
{
    SpiLog log;
    start();
    // Tx power 100 mW is 6: TX_CFG 0x05 | 6, then 0x28 | 6. Preamble 0x023333
    // low byte first; the chip ID reads as zeros.
    EXPECT_EQ(text_at(log, 0), "A8 02 \nB2 3C \nB5 14 \n9C 05 \n9B 55 \n8F 25 \n83 07 \n86 8A \n83 2E \n92 0E \n"
                               "90 EE \n9F 00 \n9E 00 \n" +
                                   DATA_CODE + "A4 33 33 02 \nA5 FF \n25 00 00 00 00 00 00 \nA5 00 \n");
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    run_until(2400 + 24550 + 3 * 3550);
    const auto packets = written(log);
    ASSERT_EQ(packets.size(), 8u);
    // All channels centred: slots 512 = low byte 00, top bits 2 in each of
    // the eight pairs used (AA AA 00); slots 9-12 FF.
    const u32 times[] = {2400, 5950, 9500, 13050, 26950, 30500, 34050, 37600};
    for (size_t k = 0; k < packets.size(); k++) {
        EXPECT_EQ(packets[k].first, times[k]) << k;
        EXPECT_EQ(packets[k].second, "AA 00 00 00 00 00 00 00 00 FF FF FF FF AA AA 00 ") << k;
    }
    // The scan of the echoing bus gives 8, 13, 18 (at least 5 apart from 8
    // on); the fourth packet goes on the first again. An all-zero ID gives
    // SOP row 0 and CRC seed 0.
    const std::string first = text_at(log, 2400);
    const std::string bound = "8F 25 \nA2 3C 37 CC 91 E2 F8 CC 91 \n95 00 \n96 00 \n03 00 \n83 06 \n80 08 \n8F 2C \n8E 80 \n";
    EXPECT_NE(first.find(bound), std::string::npos) << first;
    std::map<u32, u8> tuned;  // the last channel set at each moment
    for (const SpiTransfer& t : log.transfers())
        if (t.bytes.size() == 2 && t.bytes[0] == (0x80 | CYRF_00_CHANNEL))
            tuned[t.ms - START_MS] = t.bytes[1];
    std::string channels;
    for (u32 t : times)
        channels += std::to_string(tuned[t]) + " ";
    EXPECT_EQ(channels, "8 13 18 8 8 13 18 8 ");
}

TEST_F(J6Pro, SlotsScaleTheFirstEightChannels)
{
    // 512 per 100 % around 512, clamped to 0..1023; truncation toward zero.
    const s16 values[12] = {10000, -10000, 5000, -5000, 1, -1, 20000, -20000, 10000, 10000, 10000, 10000};
    for (int i = 0; i < 12; i++)
        Channels[i] = values[i];
    for (u8 count : {6, 12}) {
        SCOPED_TRACE(testing::Message() << count << " channels");
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.num_channels = count;
        SpiLog log;
        start();
        run_until(2400);
        const auto packets = written(log);
        ASSERT_EQ(packets.size(), 1u);
        // Slots 1023, 0, 768, 256, 512, 512, 1023, 0: low bytes FF 00 00 00
        // 00 00 FF 00; top bits 3 0 3 1 | 2 2 3 0 -> 0x73, 0x3A. Slots 9-12
        // are FF whatever the model's count.
        EXPECT_EQ(packets[0].second, "AA FF 00 00 00 00 00 FF 00 FF FF FF FF 73 3A 00 ");
    }
}

TEST_F(J6Pro, BoundCodesFromTheChipId)
{
    const struct {
        const char* what;
        u8 mfg[6];
        u32 fixed_id;
        const char* sop;
        u16 crc;
    } cases[] = {
        // 0x10 + 0x20 + 0x30 + 0x40 - 0x60 = 64, row 64 mod 19 = 7; CRC high
        // 0x30 + 0x40 - 0x50 + 0x60 = 0x80, low 0x20 - 0x50 + 0x60 = 0x30.
        {"plain", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, 0, "B9 8E 19 74 6F 65 18 74", 0x8030},
        // A sum of 19 is row 0.
        {"row 0", {0x13, 0, 0, 0, 0, 0}, 0, "3C 37 CC 91 E2 F8 CC 91", 0x0000},
        // 1 - 5 wraps to 0xFC = 252, row 252 mod 19 = 5; 0 - 0x80 + 5 wraps to 0x85.
        {"sums below zero", {0x01, 0, 0, 0, 0x80, 0x05}, 0, "5A CC AE 46 B6 31 AE 46", 0x8585},
        // The fixed ID's bytes, low first, XORed in: 01 02 03 04 00 00, sum
        // 10: the table's own row 10; CRC 3 + 4 = 7, low 2.
        {"fixed ID", {}, 0x04030201, "82 C7 90 36 21 03 FF 17", 0x0702},
        // Row 11 is row 0 with its halves swapped, row 12 row 1.
        {"row 11", {0x0B, 0, 0, 0, 0, 0}, 0, "E2 F8 CC 91 3C 37 CC 91", 0x0000},
        {"row 12", {0x0C, 0, 0, 0, 0, 0}, 0, "AD 39 A2 0F 9B C5 A1 0F", 0x0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        J6Chip chip;
        memcpy(chip.mfg, c.mfg, 6);
        use_chip_j6(chip);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.fixed_id = c.fixed_id;
        SpiLog log;
        start();
        run_until(2400);
        char crc[16];
        snprintf(crc, sizeof(crc), "95 %02X \n96 %02X \n", c.crc & 0xFF, c.crc >> 8);
        const std::string expected = "8F 25 \nA2 " + std::string(c.sop) + " \n" + crc;
        const std::string trace = text_at(log, 2400);
        EXPECT_NE(trace.find(expected), std::string::npos) << trace;
    }
}

TEST_F(J6Pro, BindAnnouncesListensAndRepeatsWhileNoReceiverAnswers)
{
    J6Chip chip;
    const u8 mfg[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    memcpy(chip.mfg, mfg, 6);
    use_chip_j6(chip);
    SpiLog log;
    start(PROTOCMD_BIND);
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu) << "binding without an end";
    run_until(2400 + 3000);
    // Bind set-up on channel 82 (0x52), then the 9-byte announce with the chip ID.
    EXPECT_EQ(text_at(log, 2400), "83 2F \n80 52 \nA2 62 DF C1 49 DF B1 C0 49 \n95 00 \n96 00 \n86 4A \n85 83 \n"
                                  "80 52 \n8F 25 \n82 40 \n80 52 \n8F 2C \n8E 80 \n8F 25 \n81 09 \n82 40 \n"
                                  "A0 01 01 56 10 20 30 40 50 60 \n82 BF \n");
    // 3000 later: the transmit status (never complete here: 21 reads), then
    // listening on 83.
    std::string wait;
    for (int i = 0; i < 21; i++)
        wait += "04 00 \n";
    EXPECT_EQ(text_at(log, 5400), wait + "80 53 \n8F 28 \n8E 20 \n86 4A \n85 83 \n");

    // Answers the receiver must not be taken for: the announce is repeated
    // as it was, every 3000 + 30000 + 500.
    Packet good = {0x03, 0xA1, 0xA2, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
    Packet wrong_id = good;
    wrong_id[8] = 0x61;
    Packet wrong_type = good;
    wrong_type[0] = 0x04;
    const struct {
        const char* what;
        Packet rx;
        u8 status, length, count;
    } wrong[] = {
        {"nothing", {}, 0x00, 0, 0},
        {"wrong ID", wrong_id, 0x1A, 15, 15},
        {"wrong type", wrong_type, 0x1A, 15, 15},
        {"too long", good, 0x1A, 16, 16},
        {"count short", good, 0x1A, 15, 14},
        {"error status", good, 0x12, 15, 15},
    };
    u32 at = 5400;
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.what);
        chip.rx = w.rx;
        chip.regs[CYRF_07_RX_IRQ_STATUS] = w.status;
        chip.regs[CYRF_0A_RX_LENGTH] = w.length;
        chip.regs[CYRF_09_RX_COUNT] = w.count;
        run_until(at + 30000 + 500);
        const auto packets = written(log);
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets.back().first, at + 30000 + 500);
        EXPECT_EQ(packets.back().second, "01 01 56 10 20 30 40 50 60 ");
        at += 33500;
        run_until(at);
    }
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
}

TEST_F(J6Pro, AGoodAnswerIsConfirmedSixTimesThenDataFollows)
{
    J6Chip chip;
    const u8 mfg[6] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    memcpy(chip.mfg, mfg, 6);
    chip.regs[CYRF_04_TX_IRQ_STATUS] = 0x02;  // transmits complete at once
    use_chip_j6(chip);
    SpiLog log;
    start(PROTOCMD_BIND);
    run_until(5400);
    chip.answers({0x03, 0xA1, 0xA2, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xEE});
    run_until(35400);
    EXPECT_EQ(text_at(log, 5400).substr(0, 14), "04 00 \n80 53 \n") << "one status read";
    // The answer returned with type 05, on channel 84 (0x54), six times 4600 apart.
    EXPECT_NE(text_at(log, 35400).find("80 54 \n8F 2C \n8E 80 \n"), std::string::npos);
    chip.regs[CYRF_07_RX_IRQ_STATUS] = 0;
    run_until(37400 + 6 * 4600);
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "binding ends at the channel choice";
    const auto packets = written(log);
    ASSERT_EQ(packets.size(), 1u + 6 + 1);
    for (int k = 1; k <= 6; k++) {
        EXPECT_EQ(packets[k].first, 37400u + 4600 * (k - 1)) << k;
        EXPECT_EQ(packets[k].second, "05 A1 A2 10 20 30 40 50 60 B1 B2 B3 B4 B5 B6 ") << k;
    }
    EXPECT_EQ(packets[7].first, 37400u + 6 * 4600);
    EXPECT_EQ(packets[7].second.substr(0, 3), "AA ");
}

// The model page's Bind button reaches the protocol through the framework:
// a running J6Pro start binds on request only, and then until answered.
TEST_F(J6Pro, BindThroughTheFramework)
{
    SpiLog log;
    PROTOCOL_Init(0);
    EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0);
    EXPECT_EQ(PROTOCOL_Binding(), 0u);
    EXPECT_EQ(PROTOCOL_GetTelemetryState(), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ(PROTOCOL_DefaultNumChannels(), 6);
    run_until(2400);
    ASSERT_EQ(written(log).size(), 1u);
    PROTOCOL_Bind();
    EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
    run_until(2 * 2400);
    const auto packets = written(log);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].first, 2u * 2400);
    EXPECT_EQ(packets[1].second, "01 01 56 00 00 00 00 00 00 ");
    PROTOCOL_DeInit();
}

TEST_F(J6Pro, CommandAnswers)
{
    Model.fixed_id = 0x123456;
    EXPECT_EQ((intptr_t)J6PRO_Cmds(PROTOCMD_NUMCHAN), 12);
    EXPECT_EQ((intptr_t)J6PRO_Cmds(PROTOCMD_DEFAULT_NUMCHAN), 6);
    EXPECT_EQ((intptr_t)J6PRO_Cmds(PROTOCMD_TELEMETRYSTATE), PROTO_TELEM_UNSUPPORTED);
    EXPECT_EQ((intptr_t)J6PRO_Cmds(PROTOCMD_CHECK_AUTOBIND), 0);
    EXPECT_EQ((intptr_t)J6PRO_Cmds(PROTOCMD_CURRENT_ID), 0);
    EXPECT_EQ(J6PRO_Cmds(PROTOCMD_GETOPTIONS), nullptr);
    for (ProtoCmds cmd : {PROTOCMD_RESET, PROTOCMD_DEINIT}) {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        SpiLog log;
        start();
        run_until(2400);
        EXPECT_EQ((intptr_t)J6PRO_Cmds(cmd), 1) << cmd;
        run_until(2400 + 2 * 24550);
        EXPECT_EQ(written(log).size(), 1u) << cmd;
    }
}

}  // namespace
