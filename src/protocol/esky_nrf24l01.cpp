// ESky receivers over the nRF24L01 / BK2421: a 13-byte packet every
// 3.3 ms at 1 Mbit/s without auto-acknowledge, six channel values and an
// end byte that tells the receiver which slot of the hop cycle it is.
// Two channels, drawn at each start, carry three packets each. Binding
// sends 1000 packets naming the ID and the channel code on channel 50 to
// a 3-byte zero address; data goes to the ID as a 4-byte address.
#include "protocol/nrf24_cmds.h"
#include "protocol/esky_nrf24l01.h"

#include <atomic>
#include <cstdint>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define PACKET_LEN 13
#define ESKY_INPUTS 6
#define NUM_SLOTS 6
// The slot counter runs 0..LAST_SLOT before it wraps: one more packet
// than the tables have slots.
#define LAST_SLOT 6
#define BIND_CHANNEL 50
#define BIND_PACKETS 1000
#define BIND_TIME_MS 3333
#define FIRST_DELAY_US 50000
#define SETUP_DELAY_US 150
#define PACKET_PERIOD_US 3333
#define RETRY_DELAY_US 100
#define ID_MODULUS 999999
#define CHAN_MAX 10000

enum {
    ESKY_INIT2 = 0,
    ESKY_INIT2_NO_BIND,
    ESKY_BIND,
    ESKY_DATA,
};

// Used by the timer callback only, once a start has set them.
static u8 packet[PACKET_LEN];
static struct nrf24l01_send sending;
static u8 tx_id[4];
static u8 rf_ch_num;  // the slot of the next data packet, 0..LAST_SLOT
static u8 rf_channels[NUM_SLOTS];
static u8 end_bytes[NUM_SLOTS];
static u16 counter;  // bind packets still to send
static u32 packet_counter;
static u16 input[ESKY_INPUTS];
static u8 channel_code;
static u8 phase;
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

// Binding talks to a 3-byte zero address, data to the ID as 4 bytes.
static void set_addresses(int bind)
{
    static const u8 bind_addr[3] = {0x00, 0x00, 0x00};
    if (bind) {
        NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x01);
        NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, bind_addr, sizeof(bind_addr));
        NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, bind_addr, sizeof(bind_addr));
    } else {
        NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x02);
        NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, tx_id, sizeof(tx_id));
        NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, tx_id, sizeof(tx_id));
    }
}

static void esky_init(int bind)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0C);  // 2-byte CRC, powered down
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);   // no auto-acknowledge
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    set_addresses(bind);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x00);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, BIND_CHANNEL);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);  // clear the interrupt flags
    for (u8 reg = NRF24L01_11_RX_PW_P0; reg <= NRF24L01_16_RX_PW_P5; reg++)
        NRF24L01_WriteReg(reg, PACKET_LEN);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_SetupBK2421(&BK2421_ROWS_NO_ZEROS, "");
}

// The channels of this start, drawn from the shared generator: the
// receiver learns them from the channel code of the bind packets.
static void esky_init2(void)
{
    NRF24L01_FlushTx();
    sending.sent = 0;
    rf_ch_num = 0;
    const u16 d = (u16)(rand32() % 74);
    channel_code = (u8)(d + 10);
    const u8 channel1 = (u8)((5 * d + 37) % 74 + 10);
    const u8 channel2 = (u8)((5 * d) % 74 + 10);
    tfp_printf("channel code %d, channel1 %d, channel2 %d\n", channel_code, channel1, channel2);
    for (int i = 0; i < 3; i++) {
        rf_channels[i] = channel1;
        rf_channels[i + 3] = channel2;
    }
    end_bytes[0] = end_bytes[3] = 6;
    end_bytes[1] = end_bytes[4] = (u8)(2 * channel1);
    end_bytes[2] = end_bytes[5] = (u8)(2 * channel2);
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // powered up, transmitter
}

static void set_tx_id(void)
{
    const u32 fixed = Model.fixed_id;
    u32 id;
    if (fixed)
        id = 0xB2C54A2F ^ (fixed + (fixed << 16));
    else
        id = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % ID_MODULUS;
    tx_id[0] = (u8)(id >> 16);
    tx_id[1] = (u8)(id >> 8);
    tx_id[2] = (u8)id;
    tx_id[3] = 0xBB;
}

// 1000 at -100 %, 1500 at the centre, 2000 at +100 %.
static u16 convert_channel(int num)
{
    s32 c = Channels[num];
    if (c > CHAN_MAX)
        c = CHAN_MAX;
    else if (c < -CHAN_MAX)
        c = -CHAN_MAX;
    return (u16)(c * 500 / CHAN_MAX + 1500);
}

static void build_bind_packet(void)
{
    packet[0] = tx_id[1];
    packet[1] = tx_id[2];
    packet[2] = tx_id[0];
    packet[3] = channel_code;
    packet[4] = 0x18;
    packet[5] = 0x29;
    for (int i = 6; i < PACKET_LEN; i++)
        packet[i] = 0;
}

// Returns the channel of the packet.
static u8 build_data_packet(void)
{
    // The sticks are read once per hop cycle: all its packets carry the same.
    if (rf_ch_num == 0) {
        for (int i = 0; i < ESKY_INPUTS; i++)
            input[i] = convert_channel(i);
    }
    for (int i = 0; i < ESKY_INPUTS; i++) {
        packet[2 * i] = (u8)(input[i] >> 8);
        packet[2 * i + 1] = (u8)input[i];
    }
    // The last slot of the cycle has no entry of its own in the six-slot
    // tables; it repeats the first (the first channel, end byte 6) rather
    // than reading past them.
    const u8 slot = (u8)(rf_ch_num % NUM_SLOTS);
    packet[12] = end_bytes[slot];
    const u8 rf_ch = rf_channels[slot];
    rf_ch_num = rf_ch_num >= LAST_SLOT ? (u8)0 : (u8)(rf_ch_num + 1);
    return rf_ch;
}

static void send_packet(int bind)
{
    u8 rf_ch;
    if (bind) {
        build_bind_packet();
        rf_ch = BIND_CHANNEL;
    } else {
        rf_ch = build_data_packet();
    }
    NRF24L01_SendOn(&sending, rf_ch, packet, PACKET_LEN);
    packet_counter++;

    // A new power setting takes effect at the start of a hop cycle.
    if (rf_ch_num == 0 && Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static u16 esky_callback(void)
{
    switch (phase) {
    case ESKY_INIT2:
        esky_init2();
        MUSIC_Play(MUSIC_TELEMALARM1);
        phase = ESKY_BIND;
        return SETUP_DELAY_US;
    case ESKY_INIT2_NO_BIND:
        esky_init2();
        phase = ESKY_DATA;
        return SETUP_DELAY_US;
    case ESKY_BIND:
        if (NRF24L01_StillPending(&sending))
            return RETRY_DELAY_US;
        send_packet(1);
        if (--counter == 0) {
            phase = ESKY_DATA;
            set_addresses(0);
            PROTOCOL_SetBindState(0);
            MUSIC_Play(MUSIC_DONE_BINDING);
        }
        break;
    default:  // ESKY_DATA
        if (NRF24L01_StillPending(&sending))
            return RETRY_DELAY_US;
        send_packet(0);
        break;
    }
    return PACKET_PERIOD_US;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    packet_counter = 0;
    sending.reported = 0;
    if (bind) {
        phase = ESKY_INIT2;
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        phase = ESKY_INIT2_NO_BIND;
    }
    set_tx_id();
    esky_init(bind);
    armed_cb = esky_callback;
    CLOCK_StartTimer(FIRST_DELAY_US, esky_callback);
}

u16 ESKY_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* ESKY_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize(0);
        return result(0);
    case PROTOCMD_BIND:
        initialize(1);
        return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(0);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(6);
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
