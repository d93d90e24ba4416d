#pragma once
// nRF24L01 transceiver driver, also for the register-compatible BK2421.
// Every command returns the status byte clocked in with the command.
#include "types.h"
#include "protocol/protocol.h"

enum {
    NRF24L01_00_CONFIG = 0x00,
    NRF24L01_01_EN_AA = 0x01,
    NRF24L01_02_EN_RXADDR = 0x02,
    NRF24L01_03_SETUP_AW = 0x03,
    NRF24L01_04_SETUP_RETR = 0x04,
    NRF24L01_05_RF_CH = 0x05,
    NRF24L01_06_RF_SETUP = 0x06,
    NRF24L01_07_STATUS = 0x07,
    NRF24L01_08_OBSERVE_TX = 0x08,
    NRF24L01_09_CD = 0x09,
    NRF24L01_0A_RX_ADDR_P0 = 0x0A,
    NRF24L01_0B_RX_ADDR_P1 = 0x0B,
    NRF24L01_0C_RX_ADDR_P2 = 0x0C,
    NRF24L01_0D_RX_ADDR_P3 = 0x0D,
    NRF24L01_0E_RX_ADDR_P4 = 0x0E,
    NRF24L01_0F_RX_ADDR_P5 = 0x0F,
    NRF24L01_10_TX_ADDR = 0x10,
    NRF24L01_11_RX_PW_P0 = 0x11,
    NRF24L01_12_RX_PW_P1 = 0x12,
    NRF24L01_13_RX_PW_P2 = 0x13,
    NRF24L01_14_RX_PW_P3 = 0x14,
    NRF24L01_15_RX_PW_P4 = 0x15,
    NRF24L01_16_RX_PW_P5 = 0x16,
    NRF24L01_17_FIFO_STATUS = 0x17,
    NRF24L01_1C_DYNPD = 0x1C,
    NRF24L01_1D_FEATURE = 0x1D,

    // Commands.
    NRF24L01_50_ACTIVATE = 0x50,
    NRF24L01_61_RX_PAYLOAD = 0x61,
    NRF24L01_A0_TX_PAYLOAD = 0xA0,
    NRF24L01_E1_FLUSH_TX = 0xE1,
    NRF24L01_E2_FLUSH_RX = 0xE2,
    NRF24L01_FF_NOP = 0xFF,
};

// Bit numbers.
enum {
    NRF24L01_00_PRIM_RX = 0,
    NRF24L01_00_PWR_UP = 1,
    NRF24L01_00_CRCO = 2,
    NRF24L01_00_EN_CRC = 3,
    NRF24L01_07_MAX_RT = 4,
    NRF24L01_07_TX_DS = 5,
    NRF24L01_07_RX_DR = 6,
};

enum {
    NRF24L01_BR_1M = 0,
    NRF24L01_BR_2M = 1,
    NRF24L01_BR_250K = 2,
};

void NRF24L01_Initialize(void);
u8 NRF24L01_WriteReg(u8 reg, u8 data);
u8 NRF24L01_WriteRegisterMulti(u8 reg, const u8* data, u8 length);
u8 NRF24L01_ReadReg(u8 reg);
u8 NRF24L01_ReadRegisterMulti(u8 reg, u8* data, u8 length);
u8 NRF24L01_WritePayload(u8* data, u8 length);
u8 NRF24L01_ReadPayload(u8* data, u8 length);
u8 NRF24L01_FlushTx(void);
u8 NRF24L01_FlushRx(void);
u8 NRF24L01_Activate(u8 code);  // 0x53 toggles the BK2421 register bank
void NRF24L01_SetBitrate(u8 bitrate);
void NRF24L01_SetPower(u8 power);
void NRF24L01_SetTxRxMode(enum TXRX_State mode);
int NRF24L01_Reset(void);  // 1 when the chip answered

// ---- BK2421 bank set-up ----------------------------------------------------------
// The BK2421 answers like an nRF24L01 in register bank 0, but wants a set
// of bank-1 registers written before it transmits well. Each protocol ends
// its chip set-up with NRF24L01_SetupBK2421 and names the rows it needs:
// most write the full set, some a subset, one family values of its own.

// One bank-1 register and the bytes written to it (4, or 11 for
// register 14).
struct bk2421_row {
    u8 reg;
    u8 len;
    u8 bytes[11];
};

// The rows a set-up writes, in order. The sets below cover the protocols
// that exist; another set is just another table and its count.
struct bk2421_rows {
    const struct bk2421_row* row;
    u8 count;
};

// Registers 0-14, then register 4 pulsed (bits 1 and 2 raised, then
// back): V202, SLT, HiSky, H377, CFlie.
extern const struct bk2421_rows BK2421_ROWS_FULL;
// The full set without register 14: HM830.
extern const struct bk2421_rows BK2421_ROWS_NO_14;
// The full set without the zeroed registers 6-11: KN, ESky, ESky150.
extern const struct bk2421_rows BK2421_ROWS_NO_ZEROS;
// Registers 0-5, 12, 13 and the pulse, with register 3 and 4 values of
// their own: YD717 and the radio test.
extern const struct bk2421_rows BK2421_ROWS_YD717;

// Selects register bank 1 (NRF24L01_Activate(0x53)), reads the status and,
// when its bit 7 says the chip is a BK2421, writes `rows`; then selects
// bank 0 again. With a `tag` it prints "Trying to switch banks\n" and then
// "BK2421 detected\n" or "nRF24L01 detected\n", each line starting with
// `tag` ("" for no prefix); with a null `tag` it prints nothing.
// Returns 1 when the rows were written (a BK2421), 0 otherwise.
int NRF24L01_SetupBK2421(const struct bk2421_rows* rows, const char* tag);

// ---- Sending and waiting, for the protocols that poll each packet ----------
// The fate of the packet last written, from the status register: sent
// (acknowledged, where the chip was asked to wait for it), given up after
// its retries, or still on its way.
enum { NRF24L01_PKT_PENDING = 0, NRF24L01_PKT_ACKED, NRF24L01_PKT_TIMEOUT };
int NRF24L01_PacketAck(void);

// What a protocol that waits for each packet before the next keeps of it.
// A start zeroes it.
struct nrf24l01_send {
    u8 sent;      // a packet has been written since the start
    u8 reported;  // "Packet not sent yet" said since the last packet
};
// Tunes to `rf_ch`, drops what the transmit buffer still holds, writes
// `len` bytes of `packet` and notes it sent.
void NRF24L01_SendOn(struct nrf24l01_send* s, u8 rf_ch, u8* packet, u8 len);
// 1 while the last packet written has not been reported sent.
int NRF24L01_PacketPending(const struct nrf24l01_send* s);
// The same, saying "Packet not sent yet" on the console once per packet:
// a chip that never reports would otherwise repeat it at every poll.
int NRF24L01_StillPending(struct nrf24l01_send* s);
