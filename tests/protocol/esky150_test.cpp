// ESky150 on the headless board: chip set-up, the packet every 4.8 ms on
// two alternating channels, the packet bytes from the sticks, the ID and
// channels from the serial number and the fixed ID, the wait for a packet
// the chip has not sent, the power update and a restart. The IDs below
// come from the ID generator stepped by hand (a separate script, not this
// code): 0xB2C54A2F fed the 12 serial bytes, the fixed ID's four bytes
// when it is not 0, then four zeros.
#include "protocol/esky150_nrf24l01.h"

#include "protocol/nrf24_fixture.h"

namespace {

class Esky150 : public Nrf24Test {
protected:
    void SetUp() override
    {
        Nrf24Test::SetUp();
        Model.protocol = PROTOCOL_ESKY150;
    }
};

// The bank set-up without the zeroed rows 6-11.
std::string bank_rows_without_zeros()
{
    return "50 53\n07 FF\n"
           "20 40 4B 01 E2\n21 C0 4B 00 00\n22 D0 FC 8C 02\n23 F9 00 39 21\n24 C1 96 9A 1B\n25 24 06 7F A6\n"
           "2C 00 12 73 00\n2D 46 B4 80 00\n2E 41 10 04 82 20 08 08 F2 7D EF FF\n"
           "24 C7 96 9A 1B\n24 C1 96 9A 1B\n50 53\n";
}

// Without a fixed ID and with the built-in serial number AA BB .. 66 the
// value is 0xBE0930EE: TX id BE 09 30 EE; 0xBE0930EE mod 37 = 3, so the
// channels are 3 + 2 = 5 and 3 + 42 = 45.
TEST_F(Esky150, StartSetsUpTheChipThenSendsEvery4800OnTwoChannels)
{
    Model.tx_power = TXPOWER_10mW;  // power level 1
    FakeNrf chip;
    use_chip(chip);
    SpiLog log;
    EXPECT_EQ(command(ESKY150_Cmds, PROTOCMD_INIT),
              "Trying to switch banks\nBK2421 detected\n"
              "Manufacturer id: AABBCCDDEEFF112233445566\r\n"
              "TX id BE 09 30 EE\n"
              "Using channels 05 and 45\n");
    // CONFIG 0C, no auto-acknowledge, pipe 0 only, 4-byte addresses, no
    // retries; RF_SETUP 0x0F with power level 1 in bits 1-2 (0x0B), then
    // 2 Mbit/s (bit 3 set, bit 5 clear: still 0x0B); the fixed receive and
    // transmit addresses; status cleared; pipe 0 width 15; activate 73;
    // DYNPD 1, FEATURE 7.
    EXPECT_EQ(at(log, 0), "20 0C\n21 00\n22 01\n23 02\n24 00\n26 0B\n26 0B\n"
                          "2A 73 73 74 63\n30 71 0A 31 F4\n27 70\n31 0F\n50 73\n3C 01\n3D 07\n" +
                              bank_rows_without_zeros());
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "never binds";

    run_until(50001);
    EXPECT_TRUE(payloads(log).empty());
    EXPECT_EQ(at(log, 50000), "E1\nE2\n20 0E\n") << "second set-up: flush both, power up as transmitter";

    run_until(50150 + 9 * 4800 + 1);
    // The first packet needs no status look: nothing was sent before it.
    // Channels 5, 45 (0x05, 0x2D) in bytes 0-1; the four sticks centred,
    // 1500 = 05 DC each; byte 10 zero; D8 18 F8; the sum of bytes 0-13:
    // 0x05 + 0x2D + 4 * (0x05 + 0xDC) + 0xD8 + 0x18 + 0xF8 = 0x59E.
    const std::string packet = "A0 05 2D 05 DC 05 DC 05 DC 05 DC 00 D8 18 F8 9E\n";
    EXPECT_EQ(at(log, 50150), "25 05\nE1\n" + packet);
    EXPECT_EQ(at(log, 50150 + 4800), "07 FF\n25 2D\nE1\n" + packet);
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 10u);
    const std::vector<int> channels = payload_channels(log);
    for (size_t i = 0; i < sent.size(); i++) {
        EXPECT_EQ(sent[i].at, 50150 + 4800 * i) << "packet " << i;
        EXPECT_EQ(channels[i], i % 2 ? 45 : 5) << "packet " << i;
    }
    ESKY150_Cmds(PROTOCMD_DEINIT);
}

// Channel order TAERG: throttle, aileron, elevator, rudder from channels
// 1-4, each c * 500 / 10000 + 1500 (truncated) with c held to +-10000,
// sent high byte first.
TEST_F(Esky150, PacketCarriesTheFourSticks)
{
    const struct {
        s16 ch[4];
        const char* bytes;
    } cases[] = {
        // 1000 = 03 E8, 2000 = 07 D0, -150 % held at 1000, +50 %: 1750 = 06 D6.
        // Sum 0x32 + 0xEB + 0xD7 + 0xEB + 0xDC + 0x1E8 = 0x5A3.
        {{-10000, 10000, -15000, 5000}, "05 2D 03 E8 07 D0 03 E8 06 D6 00 D8 18 F8 A3"},
        // 20 -> 1501 = 05 DD, -20 -> 1499 = 05 DB (toward zero), beyond
        // +100 % held at 2000, -100 % 1000. Sum 0x32 + 0xE2 + 0xE0 + 0xD7 +
        // 0xEB + 0x1E8 = 0x59E.
        {{20, -20, 15000, -10000}, "05 2D 05 DD 05 DB 07 D0 03 E8 00 D8 18 F8 9E"},
        // -19 and 19 are less than one step: 1500 each.
        {{-19, 19, 0, 0}, "05 2D 05 DC 05 DC 05 DC 05 DC 00 D8 18 F8 9E"},
    };
    FakeNrf chip;
    use_chip(chip);
    for (const auto& c : cases) {
        for (int i = 0; i < 4; i++)
            Channels[i] = c.ch[i];
        HEADLESS_SetMs(START_MS);
        ConsoleCapture console;
        ESKY150_Cmds(PROTOCMD_INIT);
        SpiLog log;
        run_until(50150 + 1);
        console.finish();
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(hex(sent[0].bytes), c.bytes);
        ESKY150_Cmds(PROTOCMD_DEINIT);
    }
}

// The fixed ID and the transmitter's serial number both go into the ID;
// the channels are its residue mod 37 plus 2 and plus 42.
TEST_F(Esky150, IdAndChannelsFollowTheSerialAndTheFixedId)
{
    const struct {
        u32 txid;
        u32 fixed_id;
        const char* serial;
        const char* id;
        int ch0, ch1;
    } cases[] = {
        {0, 1, "AABBCCDDEEFF112233445566", "04 21 87 FF", 4, 44},       // 0x042187FF mod 37 = 2
        {0, 72, "AABBCCDDEEFF112233445566", "54 18 3A 50", 2, 42},      // residue 0: the lowest pair
        {0, 1234, "AABBCCDDEEFF112233445566", "13 E4 76 62", 27, 67},   // mod 37 = 25
        {0x1A2B3C4D, 0, "C3D2DAA2D11A8A0919CA200F", "D8 8D 23 0E", 10, 50},  // mod 37 = 8
    };
    FakeNrf chip;
    use_chip(chip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed_id);
        Transmitter.txid = c.txid;
        Model.fixed_id = c.fixed_id;
        EXPECT_EQ((u32)(uintptr_t)ESKY150_Cmds(PROTOCMD_CURRENT_ID), c.fixed_id);
        HEADLESS_SetMs(START_MS);
        char lines[160];
        snprintf(lines, sizeof(lines), "Manufacturer id: %s\r\nTX id %s\nUsing channels %02d and %02d\n", c.serial,
                 c.id, c.ch0, c.ch1);
        EXPECT_EQ(command(ESKY150_Cmds, PROTOCMD_INIT), std::string("Trying to switch banks\nBK2421 detected\n") + lines);
        SpiLog log;
        run_until(50150 + 4800 + 1);
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(payload_channels(log), (std::vector<int>{c.ch0, c.ch1}));
        EXPECT_EQ(sent[0].bytes[0], c.ch0);
        EXPECT_EQ(sent[0].bytes[1], c.ch1);
        EXPECT_EQ(sent[1].bytes, sent[0].bytes) << "both packets name both channels";
        ESKY150_Cmds(PROTOCMD_DEINIT);
    }
}

// A start while running (a restart, or the Bind button through the
// framework) begins again with the second set-up, on the first channel.
TEST_F(Esky150, RestartRunsTheWholeSetUpAgain)
{
    Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
    FakeNrf chip;
    use_chip(chip);
    ConsoleCapture console;
    PROTOCOL_Init(1);
    run_until(50150 + 3 * 4800 + 1);  // four packets: the next would be on 45
    for (int restart = 0; restart < 2; restart++) {
        SCOPED_TRACE(restart ? "PROTOCOL_Bind" : "PROTOCMD_INIT");
        SpiLog log;
        const u32 t0 = now();
        if (restart)
            PROTOCOL_Bind();
        else
            ESKY150_Cmds(PROTOCMD_INIT);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);
        run_until(t0 + 50150 + 1);
        EXPECT_EQ(writes(log, NRF24L01_00_CONFIG).at(0).bytes, Bytes{0x0C}) << "the chip set-up";
        EXPECT_EQ(at(log, t0 + 50000), "E1\nE2\n20 0E\n") << "the second set-up, not a packet";
        const std::vector<Payload> sent = payloads(log);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].at, t0 + 50150);
        EXPECT_EQ(payload_channels(log)[0], 5);
    }
    PROTOCOL_DeInit();
    console.finish();
}

// The echoing bus reads 0xFF from the status: neither sent nor timed out,
// so after the first packet the protocol asks every 100 for ever, and
// says so once. A chip that is slow now and then: one line per wait.
TEST_F(Esky150, AnUnsentPacketIsWaitedForAndReportedOncePerWait)
{
    SpiLog log;
    command(ESKY150_Cmds, PROTOCMD_INIT);
    ConsoleCapture console;
    run_until(50150 + 4800 + 1000);
    EXPECT_EQ(console.finish(), "Packet not sent yet\n");
    ASSERT_EQ(payloads(log).size(), 1u);
    EXPECT_EQ(at(log, 54950), "07 FF\n");
    EXPECT_EQ(at(log, 55050), "07 FF\n");
    EXPECT_EQ(at(log, 55000), "");

    FakeNrf chip;
    chip.status = 0x8E;  // nothing sent yet
    use_chip(chip);
    ConsoleCapture again;
    const u32 t0 = now();
    ESKY150_Cmds(PROTOCMD_INIT);
    log.clear();
    run_until(t0 + 50150 + 4800 + 250);  // the first packet, then three looks
    chip.status = 0xAE;
    run_until(t0 + 50150 + 4800 + 350);  // the fourth look finds it sent
    chip.status = 0x9E;                  // a timeout is no better than pending
    run_until(t0 + 50150 + 2 * 4800 + 300 + 250);
    chip.status = 0xAE;
    run_until(t0 + 50150 + 2 * 4800 + 300 + 350);
    const std::string printed = again.finish();
    EXPECT_EQ(printed.substr(printed.find("Using channels")),
              "Using channels 05 and 45\nPacket not sent yet\nPacket not sent yet\n");
    const std::vector<Payload> sent = payloads(log);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].at - sent[0].at, 4800u + 300u) << "three waits of 100";
    EXPECT_EQ(sent[2].at - sent[1].at, 4800u + 300u);
    EXPECT_EQ(payload_channels(log), (std::vector<int>{5, 45, 5})) << "a wait does not skip a channel";
    ESKY150_Cmds(PROTOCMD_DEINIT);
}

// A changed power is applied after a packet on the second channel, when
// the pair is complete; the command applies it at once.
TEST_F(Esky150, NewPowerTakesEffectAfterTheSecondChannel)
{
    FakeNrf chip;
    use_chip(chip);
    command(ESKY150_Cmds, PROTOCMD_INIT);
    run_until(50150 + 1);
    SpiLog log;
    Model.tx_power = TXPOWER_1mW;  // level 0: RF_SETUP 0x09 (2 Mbit/s)
    run_until(50150 + 4 * 4800 + 1);
    const std::vector<RegWrite> power = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(power.size(), 1u);
    EXPECT_EQ(power[0].at, 50150u + 4800) << "right after the packet on the second channel";
    EXPECT_EQ(power[0].bytes, Bytes{0x09});

    log.clear();
    Model.tx_power = TXPOWER_30mW;  // level 2
    ESKY150_Cmds(PROTOCMD_SET_TXPOWER);
    run_until(50150 + 8 * 4800 + 1);
    const std::vector<RegWrite> later = writes(log, NRF24L01_06_RF_SETUP);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].at, 50150u + 4 * 4800 + 1);
    EXPECT_EQ(later[0].bytes, Bytes{0x0D});
    ESKY150_Cmds(PROTOCMD_DEINIT);
}

}  // namespace
