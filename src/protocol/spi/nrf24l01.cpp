// nRF24L01 / BK2421 driver. Register commands carry the register in the
// low five bits; reads clock 0xFF dummies.
#include "protocol/spi/nrf24l01.h"

#include "target.h"

// The driver's copy of NRF24L01_06_RF_SETUP, so that bit-rate and power
// changes each keep the other's bits.
static u8 rf_setup;

static void cs_lo(void) { PROTOSPI_Select(NRF24L01); }
static void cs_hi(void) { PROTOSPI_Deselect(NRF24L01); }

// The chip-enable line is wired through the switch module.
static void ce_lo(void) { SPI_ConfigSwitch(0x0F, 0x0B); }
// Differs from ce_lo only in bit 4 of both bytes, 0x1F against 0x0F and 0x1B against 0x0B.
static void ce_hi(void) { SPI_ConfigSwitch(0x1F, 0x1B); }

// Sets only the driver's copy; the chip sees it at the next bit-rate or power change. Call it
// before those two, since they build on the copy and never read the register back.
void NRF24L01_Initialize(void) { rf_setup = 0x0F; }

// The write command is 0x20 plus the register, so register 0x07 goes out as 0x27. The returned
// status was clocked in with the command, before the new data arrived.
u8 NRF24L01_WriteReg(u8 reg, u8 data)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(0x20 | (reg & 0x1F));
    PROTOSPI_xfer(data);
    cs_hi();
    return res;
}

u8 NRF24L01_WriteRegisterMulti(u8 reg, const u8* data, u8 length)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(0x20 | (reg & 0x1F));
    for (u8 i = 0; i < length; i++)
        PROTOSPI_xfer(data[i]);
    cs_hi();
    return res;
}

// Returns the register's value and drops the status byte, unlike NRF24L01_ReadRegisterMulti, which
// returns the status and puts the values in the buffer.
u8 NRF24L01_ReadReg(u8 reg)
{
    cs_lo();
    PROTOSPI_xfer(reg & 0x1F);
    u8 data = PROTOSPI_xfer(0xFF);
    cs_hi();
    return data;
}

u8 NRF24L01_ReadRegisterMulti(u8 reg, u8* data, u8 length)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(reg & 0x1F);
    for (u8 i = 0; i < length; i++)
        data[i] = PROTOSPI_xfer(0xFF);
    cs_hi();
    return res;
}

u8 NRF24L01_WritePayload(u8* data, u8 length)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(NRF24L01_A0_TX_PAYLOAD);
    for (u8 i = 0; i < length; i++)
        PROTOSPI_xfer(data[i]);
    cs_hi();
    return res;
}

u8 NRF24L01_ReadPayload(u8* data, u8 length)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(NRF24L01_61_RX_PAYLOAD);
    for (u8 i = 0; i < length; i++)
        data[i] = PROTOSPI_xfer(0xFF);
    cs_hi();
    return res;
}

static u8 command(u8 cmd)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(cmd);
    cs_hi();
    return res;
}

u8 NRF24L01_FlushTx(void) { return command(NRF24L01_E1_FLUSH_TX); }
u8 NRF24L01_FlushRx(void) { return command(NRF24L01_E2_FLUSH_RX); }

u8 NRF24L01_Activate(u8 code)
{
    cs_lo();
    u8 res = PROTOSPI_xfer(NRF24L01_50_ACTIVATE);
    PROTOSPI_xfer(code);
    cs_hi();
    return res;
}

// Mask 0xD7 clears bits 5 and 3 before the new rate goes in. Starting from 0x0F, NRF24L01_BR_1M
// gives 0x07 and NRF24L01_BR_250K gives 0x27, as its bit 1 moves to bit 5.
void NRF24L01_SetBitrate(u8 bitrate)
{
    // RF_DR_LOW is bit 5, RF_DR_HIGH bit 3.
    rf_setup = (rf_setup & 0xD7) | ((bitrate & 0x02) << 4) | ((bitrate & 0x01) << 3);
    NRF24L01_WriteReg(NRF24L01_06_RF_SETUP, rf_setup);
}

// Folds the transmitter's power levels into the chip's four steps; the tests run upwards, so each
// branch takes what the ones before it left.
void NRF24L01_SetPower(u8 power)
{
    u8 level;
    if (power <= TXPOWER_1mW)
        level = 0;
    else if (power <= TXPOWER_10mW)
        level = 1;
    else if (power == TXPOWER_30mW)
        level = 2;
    else
        level = 3;
    // The step sits in bits 1 and 2. With a copy of 0x0F, step 2 gives 0x09 | 0x04 = 0x0D, and the
    // rate bits stay as they were.
    rf_setup = (rf_setup & 0xF9) | (u8)(level << 1);
    NRF24L01_WriteReg(NRF24L01_06_RF_SETUP, rf_setup);
}

// Chip enable is held low while the configuration changes and raised after the wait. It then stays
// high, so in transmit mode a payload goes out once it is written, with no pulse per packet.
void NRF24L01_SetTxRxMode(enum TXRX_State mode)
{
    if (mode == TX_EN) {
        ce_lo();
        // These flags are cleared by writing ones to them, hence 0x70 for bits 4 to 6.
        NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);  // clear the three interrupt flags
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // power up, 16-bit CRC, transmitter
        _usleep(130);
        ce_hi();
    } else if (mode == RX_EN) {
        ce_lo();
        NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0F);  // receiver
        NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0F);
        _usleep(130);
        ce_hi();
    } else {
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x08);  // CRC on, powered down
        ce_lo();
    }
}

// Also leaves the chip powered down, so a set-up must select a mode again afterwards.
int NRF24L01_Reset(void)
{
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    // The status is fetched two ways, as the reply to a no-operation and as a register read, and
    // both must agree. After the flushes the low four bits should be 0x0E: receive FIFO empty,
    // transmit FIFO not full. A data line stuck low or high would agree with itself but give 0x00
    // or 0x0F here.
    u8 status1 = command(NRF24L01_FF_NOP);
    u8 status2 = NRF24L01_ReadReg(NRF24L01_07_STATUS);
    NRF24L01_SetTxRxMode(TXRX_OFF);
    return status1 == status2 && (status1 & 0x0F) == 0x0E;
}

// Rows shared by the sets below. Register 4 is written once more with
// bits 1 and 2 raised, then back: the chip wants that pulse after the
// other registers.
#define ROW(r, b0, b1, b2, b3) {r, 4, {b0, b1, b2, b3}}
#define ROWS_0_TO_5                                                                                    \
    ROW(0, 0x40, 0x4B, 0x01, 0xE2), ROW(1, 0xC0, 0x4B, 0x00, 0x00), ROW(2, 0xD0, 0xFC, 0x8C, 0x02),     \
        ROW(3, 0xF9, 0x00, 0x39, 0x21), ROW(4, 0xC1, 0x96, 0x9A, 0x1B), ROW(5, 0x24, 0x06, 0x7F, 0xA6)
#define ROWS_ZEROS                                                                                     \
    ROW(6, 0, 0, 0, 0), ROW(7, 0, 0, 0, 0), ROW(8, 0, 0, 0, 0), ROW(9, 0, 0, 0, 0), ROW(10, 0, 0, 0, 0), \
        ROW(11, 0, 0, 0, 0)
#define ROWS_12_13 ROW(12, 0x00, 0x12, 0x73, 0x00), ROW(13, 0x46, 0xB4, 0x80, 0x00)
#define ROW_14 {14, 11, {0x41, 0x10, 0x04, 0x82, 0x20, 0x08, 0x08, 0xF2, 0x7D, 0xEF, 0xFF}}
// The second row puts register 4 back to the value from ROWS_0_TO_5, so this pulse fits only sets
// that use that value.
#define ROWS_PULSE ROW(4, 0xC7, 0x96, 0x9A, 0x1B), ROW(4, 0xC1, 0x96, 0x9A, 0x1B)

static const struct bk2421_row rows_full[] = {ROWS_0_TO_5, ROWS_ZEROS, ROWS_12_13, ROW_14, ROWS_PULSE};
static const struct bk2421_row rows_no_14[] = {ROWS_0_TO_5, ROWS_ZEROS, ROWS_12_13, ROWS_PULSE};
static const struct bk2421_row rows_no_zeros[] = {ROWS_0_TO_5, ROWS_12_13, ROW_14, ROWS_PULSE};
// Register 4 is 0xD9 here, so the set carries its own pulse, 0xDF and back; ROWS_PULSE would leave
// 0xC1 in the register.
static const struct bk2421_row rows_yd717[] = {
    ROW(0, 0x40, 0x4B, 0x01, 0xE2), ROW(1, 0xC0, 0x4B, 0x00, 0x00), ROW(2, 0xD0, 0xFC, 0x8C, 0x02),
    ROW(3, 0x99, 0x00, 0x39, 0x21), ROW(4, 0xD9, 0x96, 0x82, 0x1B), ROW(5, 0x24, 0x06, 0x7F, 0xA6),
    ROWS_12_13,
    ROW(4, 0xDF, 0x96, 0x82, 0x1B), ROW(4, 0xD9, 0x96, 0x82, 0x1B),
};

// The count comes from the array's size, so the argument must be the array itself, not a pointer,
// with at most 255 rows. For rows_full it is 17.
#define ROW_SET(table) {table, (u8)(sizeof(table) / sizeof(table[0]))}
// These const objects are visible to other sources only because the header declares them extern
// first; in C++ a const is otherwise local to its file.
const struct bk2421_rows BK2421_ROWS_FULL = ROW_SET(rows_full);
const struct bk2421_rows BK2421_ROWS_NO_14 = ROW_SET(rows_no_14);
const struct bk2421_rows BK2421_ROWS_NO_ZEROS = ROW_SET(rows_no_zeros);
const struct bk2421_rows BK2421_ROWS_YD717 = ROW_SET(rows_yd717);

int NRF24L01_SetupBK2421(const struct bk2421_rows* rows, const char* tag)
{
    // The command toggles the bank rather than selecting one, so the chip must be in bank 0 on
    // entry, and each path must reach the second toggle below.
    NRF24L01_Activate(0x53);  // bank 1 on a BK2421
    if (tag)
        tfp_printf("%sTrying to switch banks\n", tag);
    const int bk2421 = (NRF24L01_ReadReg(NRF24L01_07_STATUS) & 0x80) != 0;
    if (bk2421) {
        if (tag)
            tfp_printf("%sBK2421 detected\n", tag);
        for (u8 i = 0; i < rows->count; i++)
            NRF24L01_WriteRegisterMulti(rows->row[i].reg, rows->row[i].bytes, rows->row[i].len);
    } else if (tag) {
        tfp_printf("%snRF24L01 detected\n", tag);
    }
    NRF24L01_Activate(0x53);  // back to bank 0
    return bk2421;
}

// Reads the flags without clearing them. Bit 5 alone means sent and bit 4 alone means retries used
// up; neither or both counts as pending.
int NRF24L01_PacketAck(void)
{
    switch (NRF24L01_ReadReg(NRF24L01_07_STATUS) & 0x30) {
    case 0x20: return NRF24L01_PKT_ACKED;
    case 0x10: return NRF24L01_PKT_TIMEOUT;
    default: return NRF24L01_PKT_PENDING;
    }
}

void NRF24L01_SendOn(struct nrf24l01_send* s, u8 rf_ch, u8* packet, u8 len)
{
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_ch);
    // Emptying the FIFO first means an unsent older packet cannot go out on the new channel.
    NRF24L01_FlushTx();
    NRF24L01_WritePayload(packet, len);
    s->sent = 1;
    s->reported = 0;
}

int NRF24L01_PacketPending(const struct nrf24l01_send* s)
{
    // Before the first packet this returns 0 without touching the bus. A packet that ran out of
    // retries still counts as pending, since only the acknowledged result ends the wait.
    return s->sent && NRF24L01_PacketAck() != NRF24L01_PKT_ACKED;
}

int NRF24L01_StillPending(struct nrf24l01_send* s)
{
    if (!NRF24L01_PacketPending(s))
        return 0;
    // NRF24L01_SendOn clears this flag, so each new packet can be reported once.
    if (!s->reported) {
        tfp_printf("Packet not sent yet\n");
        s->reported = 1;
    }
    return 1;
}
