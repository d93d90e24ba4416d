// The chip drivers' bytes on the emulated bus, read back through the
// bus's transfer capture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/tx.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"
#include "radio.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/spi_log.h"
#include "target.h"

namespace {

using Bytes = std::vector<u8>;

// Saves and restores the transmitter record the drivers consult.
class DriverTest : public ClearedTransmitterTest {
protected:
    // The base class clears the transmitter record before the modules are initialised, and both
    // steps run before a test opens its log, so their own transfers stay out of what the test
    // compares.
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        MCU_InitModules();
    }

    // The transfers of `fn`, one "MODULE: HEX..." line each.
    std::string bus_of(const std::function<void()>& fn)
    {
        // The log lives for this one call, so the text holds what `fn` itself put on the bus. A
        // test can prepare chip or record beforehand without those transfers showing up.
        SpiLog log;
        fn();
        return log.text();
    }
};

// Builds the expected text through the same spi_line that other checks use, one line per transfer.
// Comparing whole strings makes the module, the order, the number of transfers and where each one
// ends all count.
std::string lines(const char* module, const std::vector<Bytes>& transfers)
{
    std::string s;
    for (const Bytes& b : transfers)
        s += spi_line(module, b);
    return s;
}

// One driver call and the transfers it must cause. The inner vectors of `expected` are separate
// transfers, so {{0x50}, {0x73}} would not match {{0x50, 0x73}}. `call` may hold an EXPECT of its
// own for the return value, and it runs while the bus is being logged.
struct BusCase {
    const char* what;
    std::function<void()> call;
    const char* module;
    std::vector<Bytes> expected;
};

// The bytes differ from one another, so a swapped, dropped or repeated byte shows in the
// comparison.
const u8 sop[8] = {1, 2, 3, 4, 5, 6, 7, 8};
const u8 payload[4] = {0x11, 0x22, 0x33, 0x44};
// Shared target for the read cases, whose contents are not checked. The longest read, the CYRF6936
// packet, is a command byte plus 16 data bytes and fills it exactly.
u8 scratch[16];

class BusSequence : public DriverTest, public testing::WithParamInterface<BusCase> {};

TEST_P(BusSequence, BytesAsTheChipExpects)
{
    const BusCase& c = GetParam();
    EXPECT_EQ(bus_of(c.call), lines(c.module, c.expected)) << c.what;
}

// A write sets bit 7 of the register address and a read leaves it clear: channel register 0x00
// goes out as 0x80, RSSI is read as 0x13. Reads return 0 here, so the power case reads 0x00 and
// writes back 0x07: of the 0x0F passed in, only the low three bits are the level. The preamble
// drops the top byte, 0x99.
INSTANTIATE_TEST_SUITE_P(
    Cyrf, BusSequence,
    testing::Values(
        BusCase{"write", [] { CYRF_WriteRegister(CYRF_00_CHANNEL, 0x2A); }, "CYRF6936", {{0x80, 0x2A}}},
        BusCase{"read", [] { EXPECT_EQ(CYRF_ReadRegister(CYRF_13_RSSI), 0); }, "CYRF6936", {{0x13, 0x00}}},
        BusCase{"power keeps the upper bits of what was read",
                [] { CYRF_SetPower(TXPOWER_150mW | 0x08); },
                "CYRF6936",
                {{0x03, 0x00}, {0x83, 0x07}}},
        BusCase{"crc seed low then high", [] { CYRF_ConfigCRCSeed(0xBEEF); }, "CYRF6936", {{0x95, 0xEF}, {0x96, 0xBE}}},
        BusCase{"sop code", [] { CYRF_ConfigSOPCode(sop); }, "CYRF6936", {{0xA2, 1, 2, 3, 4, 5, 6, 7, 8}}},
        BusCase{"data code", [] { CYRF_ConfigDataCode(sop, 3); }, "CYRF6936", {{0xA3, 1, 2, 3}}},
        BusCase{"preamble, three bytes, least significant first",
                [] { CYRF_WritePreamble(0x99333304); },
                "CYRF6936",
                {{0xA4, 0x04, 0x33, 0x33}}},
        BusCase{"start receive", [] { CYRF_StartReceive(); }, "CYRF6936", {{0x85, 0x87}}},
        BusCase{"packet", [] { CYRF_WriteDataPacketLen(payload, 4); }, "CYRF6936",
                {{0x81, 0x04}, {0x82, 0x40}, {0xA0, 0x11, 0x22, 0x33, 0x44}, {0x82, 0xBF}}},
        BusCase{"read packet", [] { CYRF_ReadDataPacket(scratch); }, "CYRF6936",
                {{0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        BusCase{"rssi with dummy read", [] { EXPECT_EQ(CYRF_ReadRSSI(1), 0); }, "CYRF6936",
                {{0x13, 0x00}, {0x13, 0x00}}},
        BusCase{"mfg id from the chip", [] { CYRF_GetMfgData(scratch); }, "CYRF6936",
                {{0xA5, 0xFF}, {0x25, 0, 0, 0, 0, 0, 0}, {0xA5, 0x00}}},
        BusCase{"tx mode on the board pin", [] { CYRF_SetTxRxMode(TX_EN); }, "CYRF6936",
                {{0x8F, 0x2C}, {0x8E, 0x80}}},
        BusCase{"rx mode on the board pin", [] { CYRF_SetTxRxMode(RX_EN); }, "CYRF6936",
                {{0x8F, 0x28}, {0x8E, 0x20}}},
        BusCase{"AWA24S behind the switch", [] {
                    // The record is changed inside the call, before the mode is set, because the
                    // driver looks at it then. Compared with the board pin case for tx, the first
                    // write is the same, but the second goes to 0x8D instead of 0x8E.
                    Transmitter.module_enable[CYRF6936] = {0xFFFFFFFF, 0x0100};
                    CYRF_SetTxRxMode(TX_EN);
                }, "CYRF6936", {{0x8F, 0x2C}, {0x8D, 0x40}}},
        BusCase{"BUYCHINA behind the switch, rx", [] {
                    // Here receive writes 0x80 to 0x8E, the value that means transmit on the board
                    // pin, where receive is 0x20. The two wirings must not share one table.
                    Transmitter.module_enable[CYRF6936] = {0xFFFFFFFF, 0x0200};
                    CYRF_SetTxRxMode(RX_EN);
                }, "CYRF6936", {{0x8F, 0x28}, {0x8E, 0x80}}},
        BusCase{"BUYCHINA off leaves the GPIOs", [] {
                    // Off sends the same first write as receive and stops there, with no second
                    // transfer to the GPIO register.
                    Transmitter.module_enable[CYRF6936] = {0xFFFFFFFF, 0x0200};
                    CYRF_SetTxRxMode(TXRX_OFF);
                }, "CYRF6936", {{0x8F, 0x28}}}));

// A register read sets bit 6, so 0x10 becomes 0x50, and shows as a single byte because the answer
// is not part of the captured transfer. Sending data resets the FIFO pointer and fills register 5
// within one transfer, sets the channel, then strobes transmit. Reading data strobes once and then
// reads register 5 (0x45) separately for each byte.
INSTANTIATE_TEST_SUITE_P(
    A7105, BusSequence,
    testing::Values(
        BusCase{"write", [] { A7105_WriteReg(A7105_0F_PLL_I, 9); }, "A7105", {{0x0F, 0x09}}},
        BusCase{"read answers on the data line", [] { EXPECT_EQ(A7105_ReadReg(A7105_10_PLL_II), 0); }, "A7105",
                {{0x50}}},
        BusCase{"strobe", [] { A7105_Strobe(A7105_STANDBY); }, "A7105", {{0xA0}}},
        BusCase{"id, most significant first", [] { A7105_WriteID(0x5475C52A); }, "A7105",
                {{0x06, 0x54, 0x75, 0xC5, 0x2A}}},
        BusCase{"data", [] { A7105_WriteData(const_cast<u8*>(payload), 4, 0x31); }, "A7105",
                {{0xE0, 0x05, 0x11, 0x22, 0x33, 0x44}, {0x0F, 0x31}, {0xD0}}},
        BusCase{"read data", [] { A7105_ReadData(scratch, 2); }, "A7105", {{0xF0}, {0x45}, {0x45}}},
        BusCase{"tx", [] { A7105_SetTxRxMode(TX_EN); }, "A7105", {{0x0B, 0x33}, {0x0C, 0x31}}},
        BusCase{"rx", [] { A7105_SetTxRxMode(RX_EN); }, "A7105", {{0x0B, 0x31}, {0x0C, 0x33}}},
        BusCase{"off", [] { A7105_SetTxRxMode(TXRX_OFF); }, "A7105", {{0x0B, 0x33}, {0x0C, 0x33}}}));

// Bit 6 marks a burst and bits 6 and 7 together a burst read: 0x04 becomes 0x44 for the two-byte
// write, 0x34 becomes 0xF4 for RSSI. The FIFO at 0x3F follows the same rule, 0x7F to write and
// 0xFF to read. The modes swap 0x6F and 0x2F between registers 2 and 0, and off puts 0x2F in both.
INSTANTIATE_TEST_SUITE_P(
    Cc2500, BusSequence,
    testing::Values(
        BusCase{"write", [] { CC2500_WriteReg(CC2500_0A_CHANNR, 7); }, "CC2500", {{0x0A, 0x07}}},
        BusCase{"read", [] { EXPECT_EQ(CC2500_ReadReg(CC2500_34_RSSI), 0); }, "CC2500", {{0xF4, 0x00}}},
        BusCase{"burst write", [] { CC2500_WriteRegisterMulti(CC2500_04_SYNC1, payload, 2); }, "CC2500",
                {{0x44, 0x11, 0x22}}},
        BusCase{"data", [] { CC2500_WriteData(const_cast<u8*>(payload), 3); }, "CC2500",
                {{0x3B}, {0x7F, 0x11, 0x22, 0x33}, {0x35}}},
        BusCase{"read data", [] { CC2500_ReadData(scratch, 3); }, "CC2500", {{0xFF, 0, 0, 0}}},
        BusCase{"tx", [] { CC2500_SetTxRxMode(TX_EN); }, "CC2500", {{0x02, 0x6F}, {0x00, 0x2F}}},
        BusCase{"rx", [] { CC2500_SetTxRxMode(RX_EN); }, "CC2500", {{0x02, 0x2F}, {0x00, 0x6F}}},
        BusCase{"off", [] { CC2500_SetTxRxMode(TXRX_OFF); }, "CC2500", {{0x02, 0x2F}, {0x00, 0x2F}}}));

// The bus echoes what is sent, so the expected return values are the command byte for writes,
// payloads and multi reads, and the clocked 0xFF for a single register read. A write command is
// 0x20 plus the low five bits: register 0x25 is cut to 5 and goes out as 0x25 again, not 0x45.
INSTANTIATE_TEST_SUITE_P(
    Nrf24l01, BusSequence,
    testing::Values(
        BusCase{"write keeps the register in five bits", [] { EXPECT_EQ(NRF24L01_WriteReg(0x25, 3), 0x25); },
                "NRF24L01", {{0x25, 0x03}}},
        BusCase{"read clocks 0xFF", [] { EXPECT_EQ(NRF24L01_ReadReg(NRF24L01_07_STATUS), 0xFF); }, "NRF24L01",
                {{0x07, 0xFF}}},
        BusCase{"multi read", [] { EXPECT_EQ(NRF24L01_ReadRegisterMulti(0x0A, scratch, 2), 0x0A); }, "NRF24L01",
                {{0x0A, 0xFF, 0xFF}}},
        BusCase{"payload", [] { EXPECT_EQ(NRF24L01_WritePayload(const_cast<u8*>(payload), 2), 0xA0); },
                "NRF24L01", {{0xA0, 0x11, 0x22}}},
        BusCase{"read payload", [] { NRF24L01_ReadPayload(scratch, 1); }, "NRF24L01", {{0x61, 0xFF}}},
        BusCase{"flushes and activate", [] {
                    // Three calls in one case: the flushes are one-byte transfers of their own,
                    // and the activate command carries its data byte in the same transfer.
                    NRF24L01_FlushTx();
                    NRF24L01_FlushRx();
                    NRF24L01_Activate(0x73);
                }, "NRF24L01", {{0xE1}, {0xE2}, {0x50, 0x73}}},
        BusCase{"tx", [] { NRF24L01_SetTxRxMode(TX_EN); }, "NRF24L01", {{0x27, 0x70}, {0x20, 0x0E}}},
        BusCase{"rx sets up twice", [] { NRF24L01_SetTxRxMode(RX_EN); }, "NRF24L01",
                {{0x27, 0x70}, {0x20, 0x0F}, {0x27, 0x70}, {0x20, 0x0F}}},
        BusCase{"off", [] { NRF24L01_SetTxRxMode(TXRX_OFF); }, "NRF24L01", {{0x20, 0x08}}},
        BusCase{"reset", [] { EXPECT_EQ(NRF24L01_Reset(), 0); }, "NRF24L01",
                {{0xE1}, {0xE2}, {0xFF}, {0x07, 0xFF}, {0x20, 0x08}}}));

// `power` is a plain int so that levels outside the table, such as -1 and 9, can be passed in as
// well.
struct PowerCase {
    int power;
    u8 a7105;
    u8 cc2500;
};

// Levels below 0 act as 0 and levels above 7 as 7. For the A7105, level 5 is pac 2 and tbg 7: (2
// << 3) | 7 = 0x17. Levels 6 and 7 both give 0x1F, the top of both fields.
TEST_F(DriverTest, PowerLevelsOfEachChip)
{
    // (pac << 3) | tbg for the A7105, the PA table entry for the CC2500.
    const PowerCase cases[] = {
        {0, 0x00, 0xC5}, {1, 0x01, 0x97}, {2, 0x02, 0x6E}, {3, 0x04, 0x7F},
        {4, 0x0D, 0xA9}, {5, 0x17, 0xBB}, {6, 0x1F, 0xFE}, {7, 0x1F, 0xFF},
        {9, 0x1F, 0xFF}, {-1, 0x00, 0xC5},
    };
    for (const PowerCase& c : cases) {
        EXPECT_EQ(bus_of([&] { A7105_SetPower(c.power); }), spi_line("A7105", {0x28, c.a7105})) << c.power;
        EXPECT_EQ(bus_of([&] { CC2500_SetPower(c.power); }), spi_line("CC2500", {0x3E, c.cc2500})) << c.power;
    }
}

// The steps build on one another, so their order matters. A power change replaces bits 1-2 and a
// rate change bits 3 and 5: 0x27 at level 0 becomes 0x21, level 2 makes it 0x25, then 2 Mbit/s
// clears bit 5 and sets bit 3 for 0x0D. Each step is a single write with no read before it, so the
// driver must work from its own copy of the register.
TEST_F(DriverTest, NrfRfSetupKeepsRateAndPowerApart)
{
    // Gives the driver's copy a known start. The power bits in the first expected byte, 0x27, come
    // from here, as no power has been set yet.
    NRF24L01_Initialize();
    // Each step: the call and the whole RF_SETUP byte it writes.
    struct Step {
        std::function<void()> call;
        u8 rf_setup;
    };
    const Step steps[] = {
        {[] { NRF24L01_SetBitrate(NRF24L01_BR_250K); }, 0x27},
        {[] { NRF24L01_SetPower(TXPOWER_1mW); }, 0x21},
        {[] { NRF24L01_SetPower(TXPOWER_3mW); }, 0x23},
        {[] { NRF24L01_SetPower(TXPOWER_30mW); }, 0x25},
        {[] { NRF24L01_SetBitrate(NRF24L01_BR_2M); }, 0x0D},
        {[] { NRF24L01_SetPower(TXPOWER_100mW); }, 0x0F},
        {[] { NRF24L01_SetBitrate(NRF24L01_BR_1M); }, 0x07},
    };
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(bus_of(s.call), spi_line("NRF24L01", {0x26, s.rf_setup})) << "step " << i;
        i++;
    }
}

TEST_F(DriverTest, BankSetupTakesTheBk2421PathOnTheEchoingBus)
{
    ConsoleCapture console;
    // Starts at the opposite of the expected answer, so the 1 must come from the call.
    int bk2421 = 0;
    std::string bus = bus_of([&] { bk2421 = NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "=>H377 : "); });
    EXPECT_EQ(console.finish(), "=>H377 : Trying to switch banks\n=>H377 : BK2421 detected\n");
    EXPECT_EQ(bk2421, 1) << "the status reads 0xFF: bit 7 says BK2421";
    std::string expected = spi_line("NRF24L01", {0x50, 0x53}) + spi_line("NRF24L01", {0x07, 0xFF});
    // The first byte of each row is 0x20 plus the register number, so 0x2E is register 14, the one
    // with 11 data bytes. Register 4 is written three times: the last two rows set bits 1 and 2
    // (0xC1 to 0xC7) and clear them again, and they must stay last and in that order.
    const std::vector<Bytes> rows = {
        {0x20, 0x40, 0x4B, 0x01, 0xE2}, {0x21, 0xC0, 0x4B, 0x00, 0x00}, {0x22, 0xD0, 0xFC, 0x8C, 0x02},
        {0x23, 0xF9, 0x00, 0x39, 0x21}, {0x24, 0xC1, 0x96, 0x9A, 0x1B}, {0x25, 0x24, 0x06, 0x7F, 0xA6},
        {0x26, 0, 0, 0, 0}, {0x27, 0, 0, 0, 0}, {0x28, 0, 0, 0, 0}, {0x29, 0, 0, 0, 0},
        {0x2A, 0, 0, 0, 0}, {0x2B, 0, 0, 0, 0}, {0x2C, 0x00, 0x12, 0x73, 0x00},
        {0x2D, 0x46, 0xB4, 0x80, 0x00},
        {0x2E, 0x41, 0x10, 0x04, 0x82, 0x20, 0x08, 0x08, 0xF2, 0x7D, 0xEF, 0xFF},
        {0x24, 0xC7, 0x96, 0x9A, 0x1B}, {0x24, 0xC1, 0x96, 0x9A, 0x1B},
    };
    expected += lines("NRF24L01", rows);
    // The same command as at the start switches back to bank 0. Without it, later register writes
    // would land in bank 1.
    expected += spi_line("NRF24L01", {0x50, 0x53});
    EXPECT_EQ(bus, expected);
}

// The bank-1 writes of a set, as "REG:BYTES" words (register 14's 11
// bytes shortened to their first), between the two bank switches.
std::string bank1_writes(const struct bk2421_rows* rows, const char* tag)
{
    SpiLog log;
    NRF24L01_SetupBK2421(rows, tag);
    std::string s;
    const auto& t = log.transfers();
    // Skips the first two transfers, the bank switch and the status read, and the last one, the
    // switch back. Writing the bound as i + 1 < size avoids an unsigned wrap when the log is
    // empty.
    for (size_t i = 2; i + 1 < t.size(); i++) {
        char b[16];
        // Masking with 0x1F takes the write command off the register number. Each transfer here
        // needs at least five bytes. The longest word, such as "14:41100482 ", is 12 characters
        // and fits the buffer with its terminator.
        snprintf(b, sizeof(b), "%d:%02X%02X%02X%02X ", t[i].bytes[0] & 0x1F, t[i].bytes[1], t[i].bytes[2],
                 t[i].bytes[3], t[i].bytes[4]);
        s += b;
    }
    return s;
}

TEST_F(DriverTest, BankSetupWritesTheRowsOfEachSet)
{
    const std::string head = "0:404B01E2 1:C04B0000 2:D0FC8C02 3:F9003921 4:C1969A1B 5:24067FA6 ";
    const std::string zeros = "6:00000000 7:00000000 8:00000000 9:00000000 10:00000000 11:00000000 ";
    const std::string mid = "12:00127300 13:46B48000 ";
    const std::string r14 = "14:41100482 ";
    const std::string pulse = "4:C7969A1B 4:C1969A1B ";
    const struct {
        const char* what;
        const struct bk2421_rows* rows;
        std::string writes;
    } cases[] = {
        {"full", &BK2421_ROWS_FULL, head + zeros + mid + r14 + pulse},
        {"no 14", &BK2421_ROWS_NO_14, head + zeros + mid + pulse},
        {"no zeros", &BK2421_ROWS_NO_ZEROS, head + mid + r14 + pulse},
        // Registers 3 and 4 and the pulse carry values of their own.
        {"yd717", &BK2421_ROWS_YD717,
         "0:404B01E2 1:C04B0000 2:D0FC8C02 3:99003921 4:D996821B 5:24067FA6 " + mid + "4:DF96821B 4:D996821B "},
    };
    // The words are compared as one string, so a set that leaves out register 14 or the zero rows
    // must skip them altogether and keep the remaining order.
    for (const auto& c : cases) {
        ConsoleCapture console;
        EXPECT_EQ(bank1_writes(c.rows, nullptr), c.writes) << c.what;
        EXPECT_EQ(console.finish(), "") << c.what << ": a null tag prints nothing";
    }
    ConsoleCapture console;
    // An empty tag, unlike a null one, still prints both messages, only without a prefix. The
    // returned words are not needed here.
    bank1_writes(&BK2421_ROWS_NO_ZEROS, "");
    EXPECT_EQ(console.finish(), "Trying to switch banks\nBK2421 detected\n");
}

// A chip whose status has bit 7 clear is a plain nRF24L01: no bank-1 rows.
u8 plain_nrf_status(int, unsigned pos, u8 out, void*) { return pos == 0 ? out : 0x0E; }

TEST_F(DriverTest, BankSetupLeavesAPlainNrf24l01Alone)
{
    // From the second byte of a transfer on, the chip now answers 0x0E, binary 0000 1110, so the
    // status read finds bit 7 clear.
    EMU_SpiAnswer(plain_nrf_status, nullptr);
    ConsoleCapture console;
    int bk2421 = 1;
    std::string bus = bus_of([&] { bk2421 = NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "=>H377 : "); });
    // The answer function is taken out once the capture is done, so it does not outlive this test.
    EMU_SpiAnswer(nullptr, nullptr);
    EXPECT_EQ(console.finish(), "=>H377 : Trying to switch banks\n=>H377 : nRF24L01 detected\n");
    EXPECT_EQ(bk2421, 0);
    // The bank switch is sent twice on this path too, with just the status read in between.
    EXPECT_EQ(bus, spi_line("NRF24L01", {0x50, 0x53}) + spi_line("NRF24L01", {0x07, 0xFF}) +
                       spi_line("NRF24L01", {0x50, 0x53}));
}

TEST_F(DriverTest, MfgIdIsZeroOnTheBusOrTheSerialWithATxid)
{
    u8 id[6];
    // A filler other than 0 shows that the zeros checked next were really written by the call.
    memset(id, 0x55, sizeof(id));
    CYRF_GetMfgData(id);
    EXPECT_EQ(Bytes(id, id + 6), Bytes(6, 0));

    // A non-zero txid makes the driver take the ID from the serial number. The expected bytes come
    // from the same MCU function, so the test does not depend on what the board reports.
    Transmitter.txid = 0x1A2B3C4D;
    u8 serial[6];
    MCU_SerialNumber(serial, 6);
    std::string bus = bus_of([&] { CYRF_GetMfgData(id); });
    EXPECT_EQ(bus, "") << "a fixed id must not touch the chip";
    EXPECT_EQ(Bytes(id, id + 6), Bytes(serial, serial + 6));
}

std::vector<u8> best_channels(u8 len, u8 minspace, u8 min, u8 max)
{
    // The filler 0xAA is 170, above the highest channel the driver picks, so a slot left unwritten
    // would show.
    std::vector<u8> ch(len, 0xAA);
    CYRF_FindBestChannels(ch.data(), len, minspace, min, max);
    return ch;
}

// With a spacing of 4, choosing 4 rules out 5 to 7, so 8 is next, then 12. With a spacing of 0 not
// even the chosen channel is blocked. With 80, the first choice blocks the whole range up to 80.
// The scan covers channels 0 to 79, which is why a start of 120 ends at 79.
TEST_F(DriverTest, QuietestChannelsKeepTheirDistance)
{
    // All RSSI readings are equal on the echoing bus: the lowest channel of
    // the range wins each slot, and each choice blocks its neighbours.
    EXPECT_EQ(best_channels(3, 4, 4, 80), (Bytes{4, 8, 12}));
    EXPECT_EQ(best_channels(3, 4, 0, 200), (Bytes{4, 8, 12})) << "range is clamped to 4..80";
    EXPECT_EQ(best_channels(2, 0, 10, 80), (Bytes{10, 10})) << "no spacing allows repeats";
    // Everything blocked: each slot falls back to the start of the range.
    EXPECT_EQ(best_channels(3, 80, 4, 80), (Bytes{4, 4, 4}));
    // A start beyond the scan still reads a scanned channel.
    EXPECT_EQ(best_channels(1, 1, 120, 130), (Bytes{79}));
}

TEST_F(DriverTest, ChannelScanSequence)
{
    SpiLog log;
    u8 ch[1];
    // The range asked for starts at 4, yet the scan below still runs from channel 0 to 79: the
    // range limits the choice, not the measuring.
    CYRF_FindBestChannels(ch, 1, 4, 4, 80);
    const auto& t = log.transfers();
    // seed (2), rx mode (2), 80 x (channel, dummy RSSI, start rx, RSSI), tx mode (2)
    ASSERT_EQ(t.size(), 2u + 2u + 80u * 4u + 2u);
    EXPECT_EQ(t[0].bytes, (Bytes{0x95, 0x00}));
    EXPECT_EQ(t[3].bytes, (Bytes{0x8E, 0x20}));
    for (int i = 0; i < 80; i++) {
        // Four transfers of preparation, then four per channel: channel 0 starts at 4 and channel
        // 79 at 320, leaving 324 and 325 for the return to tx mode. The size check above must stay
        // an ASSERT, since these indexes rely on it.
        const size_t at = 4 + 4 * (size_t)i;
        EXPECT_EQ(t[at].bytes, (Bytes{0x80, (u8)i})) << "channel " << i;
        EXPECT_EQ(t[at + 1].bytes, (Bytes{0x13, 0x00})) << "channel " << i;
        EXPECT_EQ(t[at + 2].bytes, (Bytes{0x85, 0x87})) << "channel " << i;
        EXPECT_EQ(t[at + 3].bytes, (Bytes{0x13, 0x00})) << "channel " << i;
    }
    // The scan ends in transmit mode, so a caller does not find the chip still receiving.
    EXPECT_EQ(t.back().bytes, (Bytes{0x8E, 0x80}));
}

}  // namespace
