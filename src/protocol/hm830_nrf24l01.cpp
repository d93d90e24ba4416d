// HM830 receivers over the nRF24L01 / BK2421. The receiver acknowledges
// what it hears: the bind packet goes round seven channels, first on the
// model's own address and then on the shared bind address, until one is
// acknowledged; then data every 20 ms on the first channel, retuning and
// resending sooner whenever an acknowledgement is missed.
#include "protocol/nrf24_cmds.h"
#include "protocol/hm830_nrf24l01.h"

#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define PACKET_LEN 7
#define ADDR_LEN 5
#define NUM_RF_CH 7
#define START_DELAY_US 50000
#define PACKET_US 20000
#define RETUNE_US 14000
// Packets between power refreshes (the refresh forces a retune).
#define POWER_REFRESH 98

// The low seven bits are the step and the top bit marks the bind round on the shared address.
// Masking with 0x7F thus gives a channel index of 0 to 6 in both bind rounds, and 7 to 13 once
// data flows.
enum {
    HM830_BIND1A = 0,
    HM830_BIND7A = 6,
    HM830_DATA1 = 7,
    HM830_DATA7 = 13,
    HM830_BIND1B = 128,
    HM830_BIND7B = 134,
};

static const u8 rf_ch[NUM_RF_CH] = {8, 53, 18, 63, 28, 73, 38};
// Six bytes hold two overlapping five-byte addresses: bytes 0 to 4 for transmit and pipe 0, bytes
// 1 to 5 for pipe 1. rx_addr has the same layout.
static const u8 bind_addr[6] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xC2};

static const u8 init_vals[][2] = {
    {NRF24L01_17_FIFO_STATUS, 0x00},
    {NRF24L01_16_RX_PW_P5, 0x07},
    {NRF24L01_15_RX_PW_P4, 0x07},
    {NRF24L01_14_RX_PW_P3, 0x07},
    {NRF24L01_13_RX_PW_P2, 0x07},
    {NRF24L01_12_RX_PW_P1, 0x07},
    {NRF24L01_11_RX_PW_P0, 0x07},
    {NRF24L01_0F_RX_ADDR_P5, 0xC6},
    {NRF24L01_0E_RX_ADDR_P4, 0xC5},
    {NRF24L01_0D_RX_ADDR_P3, 0xC4},
    {NRF24L01_0C_RX_ADDR_P2, 0xC3},
    {NRF24L01_09_CD, 0x00},
    {NRF24L01_08_OBSERVE_TX, 0x00},
    {NRF24L01_07_STATUS, 0x07},
    {NRF24L01_05_RF_CH, 24},
    {NRF24L01_04_SETUP_RETR, 0x3F},
    {NRF24L01_03_SETUP_AW, 0x03},
    {NRF24L01_02_EN_RXADDR, 0x3F},
    {NRF24L01_01_EN_AA, 0x3F},
    {NRF24L01_00_CONFIG, 0x0E},
};

// Set by a start with the timer stopped, then used by the callback only.
static u8 packet[PACKET_LEN];
static s8 count;  // data packets since the last retune, -1: refresh due
static u8 phase;
static u8 rx_addr[6];
static u16 (*armed_cb)(void);

// The bit shifted out returns as bit 0, so each inner step is a left rotation and eight of them
// restore the byte. The result is 0xA5 XORed with the data: bytes 0x01 and 0x02 give 0xA5 ^ 0x03 =
// 0xA6, and a length of 0 gives 0xA5.
u8 HM830_Crc8(const u8* data, int len)
{
    u8 crc = 0xA5;
    for (int i = 0; i < len; i++) {
        crc ^= data[i];
        for (int b = 0; b < 8; b++)
            crc = (u8)((crc << 1) ^ ((crc & 0x80) ? 0x01 : 0x00));
    }
    return crc;
}

static void hm830_init(void)
{
    NRF24L01_Initialize();
    for (const auto& rv : init_vals)
        NRF24L01_WriteReg(rv[0], rv[1]);
    NRF24L01_SetTxRxMode(TX_EN);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, bind_addr, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_0B_RX_ADDR_P1, bind_addr + 1, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, bind_addr, ADDR_LEN);
    // The nRF24L01 accepts writes to FEATURE and DYNPD only after this activation, so it has to
    // come before them.
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    NRF24L01_SetupBK2421(&BK2421_ROWS_NO_14, "");
    NRF24L01_FlushTx();
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x0E);
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);
}

// The seed is a constant, so a nonzero fixed_id, mixed in low byte first, is the only thing here
// that varies the address. The last two bytes match those of bind_addr.
static void initialize_tx_id(void)
{
    u32 lfsr = 0xB2C54A2F;
    const u32 fixed = Model.fixed_id;
    if (fixed) {
        for (int i = 0; i < 4; i++)
            rand32_r(&lfsr, (u8)(fixed >> (8 * i)));
    }
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    for (int i = 0; i < 4; i++)
        rx_addr[i] = (u8)(lfsr >> (8 * i));
    rx_addr[4] = 0xEE;
    rx_addr[5] = 0xC2;
}

// Pipe 0 must hold the transmit address, because the radio receives acknowledgements there;
// changing one without the other would make each packet look missed.
static void select_address(const u8* addr)
{
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, addr, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_0B_RX_ADDR_P1, addr + 1, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, addr, ADDR_LEN);
}

// Carries the model's own address even in the round sent to the shared one; data packets go to
// that address after binding.
static void build_bind_packet(void)
{
    for (int i = 0; i < 6; i++)
        packet[i] = rx_addr[i];
    packet[6] = HM830_Crc8(packet, 6);
}

static u8 magnitude(s32 v, u8 limit) { return (u8)(v < 0 ? (-v > limit ? limit : -v) : (v > limit ? limit : v)); }

static void build_data_packet(void)
{
    // Maps -10000, 0 and 10000 to 0, 50 and 100; anything lower is held at 0.
    s32 throttle = Channels[0] * 50 / 10000 + 50;
    packet[0] = (u8)(throttle < 0 ? 0 : (s8)throttle);
    // Magnitude in the low three bits, sign in 0x20: -5000 gives -4, sent as 0x24. Full travel
    // gives 8 and is limited to 7. Division truncates toward zero, so values within 1249 of the
    // centre send 0 with no sign.
    const s32 a = Channels[1] * 8 / 10000;
    packet[1] = (u8)(magnitude(a, 7) | (a < 0 ? 0x20 : 0) | (Channels[2] > 0 ? 0x40 : 0) |
                     (Channels[4] > 0 ? 0x80 : 0));
    // The address bytes the bind packet carries, set here too: a receiver
    // that acknowledges at once leaves no bind packet built.
    packet[2] = rx_addr[2];
    packet[3] = rx_addr[3];
    packet[4] = rx_addr[4];
    const s32 t = Channels[3] * 31 / 10000;
    packet[5] = (u8)(magnitude(t, 31) | (t < 0 ? 0x20 : 0));
    packet[6] = HM830_Crc8(packet, 6);
}

static void send_packet(void)
{
    // The interrupt flags in STATUS clear when written as 1, so writing back the value read resets
    // them. Callers must test acknowledged() first, and the next test then reflects this packet.
    NRF24L01_WriteReg(NRF24L01_07_STATUS, NRF24L01_ReadReg(NRF24L01_07_STATUS));
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, NRF24L01_ReadReg(NRF24L01_00_CONFIG));
    NRF24L01_ReadReg(NRF24L01_17_FIFO_STATUS);
    NRF24L01_WritePayload(packet, PACKET_LEN);
}

// With auto-acknowledge enabled, TX_DS is set only when the receiver's acknowledgement arrives,
// not merely when the packet has been sent.
static int acknowledged(void) { return (NRF24L01_ReadReg(NRF24L01_07_STATUS) & (1 << NRF24L01_07_TX_DS)) != 0; }

static u16 bind_step(void)
{
    if (acknowledged()) {
        // phase has already moved past the acknowledged packet: one sent at step 2 is seen here at
        // 3 and becomes 10. The channel is left alone, so the first data packet uses the one that
        // was just acknowledged.
        phase = (u8)((phase & 0x7F) + HM830_DATA1);
        count = 0;
        PROTOCOL_SetBindState(0);
        select_address(rx_addr);
        NRF24L01_FlushTx();
        build_data_packet();
        send_packet();
        return RETUNE_US;
    }
    // Address and packet are set only at the start of a round and persist through its other steps,
    // so binding has to begin at HM830_BIND1A. The shared-address round reuses the packet built
    // here.
    if (phase == HM830_BIND1A) {
        NRF24L01_SetPower(Model.tx_power);
        select_address(rx_addr);
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_ch[0]);
        build_bind_packet();
    } else if (phase == HM830_BIND1B) {
        select_address(bind_addr);
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_ch[0]);
    } else {
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_ch[phase & 0x7F]);
    }
    // An unacknowledged payload stays in the transmit FIFO and would otherwise go out ahead of the
    // new one.
    NRF24L01_FlushTx();
    send_packet();
    phase++;
    if (phase == HM830_BIND7B + 1)
        phase = HM830_BIND1A;
    else if (phase == HM830_BIND7A + 1)
        phase = HM830_BIND1B;
    return PACKET_US;
}

static u16 data_step(void)
{
    // A count of -1 skips the acknowledgement test and forces the retune below. The 98th
    // acknowledged call since a retune sets it and still sends its packet; the following call
    // retunes and restarts from 0.
    if (count >= 0 && acknowledged()) {
        build_data_packet();
        if (++count == POWER_REFRESH) {
            count = -1;
            NRF24L01_SetPower(Model.tx_power);
        }
        send_packet();
        return PACKET_US;
    }
    count = 0;
    // Wrapping within 7 to 13 keeps hm830_cb choosing data_step, so a silent receiver is retried
    // every 14 ms and binding resumes only on a new start.
    phase = phase == HM830_DATA7 ? (u8)HM830_DATA1 : (u8)(phase + 1);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_ch[0]);
    NRF24L01_FlushTx();
    build_data_packet();
    send_packet();
    return RETUNE_US;
}

static u16 hm830_cb(void) { return (phase & 0x7F) <= HM830_BIND7A ? bind_step() : data_step(); }

// The timer stops first because the callback uses the same state. The bind state set here lasts
// until bind_step sees an acknowledgement and clears it.
static void initialize(void)
{
    CLOCK_StopTimer();
    PROTOCOL_SetBindState(0xFFFFFFFF);
    count = 0;
    initialize_tx_id();
    hm830_init();
    phase = HM830_BIND1A;
    armed_cb = hm830_cb;
    CLOCK_StartTimer(START_DELAY_US, hm830_cb);
}

u16 HM830_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* HM830_Cmds(enum ProtoCmds cmd)
{
    // INIT and BIND are the same, so each start goes through binding. The five channels reported
    // are Channels[0] to Channels[4], as read by build_data_packet.
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        initialize();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(5);
    default:
        return NRF24_CommonCmds(cmd, nullptr);
    }
}
