// SLT receivers over the nRF24L01 / BK2421: a 7-byte packet of four
// 10-bit and two 8-bit channels, sent three times per 22 ms frame on one
// of 15 hop channels derived from a 32-bit ID. Nothing is acknowledged;
// every 100 frames the ID goes out again at low power on a fixed bind
// address and channel, so a receiver can bind at any time.
#include "protocol/nrf24_cmds.h"
#include "protocol/slt_nrf24l01.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define PACKET_LEN 7
#define NUM_HOP_CHANNELS 15
#define FIRST_DELAY_US 50000
#define SETUP_DELAY_US 150
#define BIND_DELAY_US 19000
#define REPEAT_DELAY_US 1000
#define FRAME_REST_US 20000
#define FRAMES_PER_BIND 100
#define BIND_CHANNEL 0x50
// Stepping a repeated hop channel by 7 within 3..79 comes back to where it
// began after 11 steps: more would only go round again.
#define REPEAT_STEPS 11
// Status reads before a transmit counts as never completed: some hundred
// microseconds of bus time, longer than a 7-byte packet at 250 kbit/s.
#define TX_WAIT_READS 500
#define CHAN_MAX 10000

enum {
    SLT_INIT2 = 0,
    SLT_BIND,
    SLT_DATA1,
    SLT_DATA2,
    SLT_DATA3,
};

static const u8 init_vals[][2] = {
    {NRF24L01_00_CONFIG, 0x0C},  // 16-bit CRC, powered down
    {NRF24L01_01_EN_AA, 0x00},
    {NRF24L01_02_EN_RXADDR, 0x01},
    {NRF24L01_03_SETUP_AW, 0x02},  // 4-byte addresses
    {NRF24L01_04_SETUP_RETR, 0x00},
    {NRF24L01_07_STATUS, 0x70},
    {NRF24L01_11_RX_PW_P0, 0x04},
};

static const u8 bind_addr[4] = {0x7E, 0xB8, 0x63, 0xA9};
static const u8 rx_addr[4] = {0xC3, 0xC3, 0xAA, 0x55};

// Used by the timer callback only, once a start has set them.
static u8 packet[PACKET_LEN];
static u8 packet_sent;
static u8 tx_id[4];
static u8 rf_ch_num;  // 0..14
static u16 counter;   // frames since the last bind packet
static u32 packet_counter;
static u8 phase;
static u8 rf_channels[NUM_HOP_CHANNELS];
static u8 wait_reported;  // a timed-out wait has been said since the last good one
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

static void slt_init(void)
{
    NRF24L01_Initialize();
    for (const auto& v : init_vals)
        NRF24L01_WriteReg(v[0], v[1]);
    NRF24L01_SetBitrate(NRF24L01_BR_250K);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, rx_addr, sizeof(rx_addr));
    NRF24L01_FlushRx();
    NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "");
}

static void slt_init2(void)
{
    NRF24L01_FlushTx();
    packet_sent = 0;
    rf_ch_num = 0;
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // powered up, transmitter
}

// 1 when rf_channels[i] equals an entry before it.
static int repeats_earlier(int i)
{
    for (int j = 0; j < i; j++)
        if (rf_channels[j] == rf_channels[i])
            return 1;
    return 0;
}

static void set_tx_id(void)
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
        tx_id[i] = (u8)(lfsr >> (24 - 8 * i));

    // Four channels from each ID byte and the next (three from the last),
    // the first two bytes' from channel 3 up, the others' from 16 up.
    for (int i = 0; i < 4; i++) {
        const u8 base = i < 2 ? 3 : 16;
        const u8 t = tx_id[i];
        const u8 n = tx_id[(i + 1) % 4];
        rf_channels[4 * i] = (u8)(base + (t & 0x3F));
        rf_channels[4 * i + 1] = (u8)(base + (t >> 2));
        rf_channels[4 * i + 2] = (u8)(base + (((n & 0x03) << 4) | (t >> 4)));
        if (i < 3)
            rf_channels[4 * i + 3] = (u8)(base + (((n & 0x0F) << 2) | (t >> 6)));
    }
    // A repeated channel moves up by 7, wrapping within 3..79. When the
    // earlier entries hold every channel it could reach, it stays a repeat.
    int stuck = 0;
    for (int i = 1; i < NUM_HOP_CHANNELS; i++) {
        for (int step = 0; step < REPEAT_STEPS && repeats_earlier(i); step++) {
            rf_channels[i] = (u8)(rf_channels[i] + 7);
            if (rf_channels[i] >= 80)
                rf_channels[i] = (u8)(rf_channels[i] - 77);
        }
        if (repeats_earlier(i))
            stuck++;
    }

    // One write, so a line printed on the tick meanwhile cannot split it.
    char line[80];
    tfp_snprintf(line, sizeof(line), "Using id:%02X%02X%02X%02X fh: ", tx_id[0], tx_id[1], tx_id[2], tx_id[3]);
    for (int i = 0; i < NUM_HOP_CHANNELS; i++) {
        const size_t len = strlen(line);
        tfp_snprintf(line + len, (int)(sizeof(line) - len), "%02X ", rf_channels[i]);
    }
    tfp_printf("%s\n", line);
    if (stuck)
        tfp_printf("Hop channels: %d kept as repeats, no free channel left\n", stuck);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, tx_id, sizeof(tx_id));
}

static s32 channel(int i)
{
    s32 c = Channels[i];
    if (c > CHAN_MAX)
        return CHAN_MAX;
    if (c < -CHAN_MAX)
        return -CHAN_MAX;
    return c;
}

// The previous packet's transmit must be over before the next is loaded.
// Gives up after TX_WAIT_READS reads, saying so once until a wait succeeds.
static void wait_radio(void)
{
    if (!packet_sent)
        return;
    int done = 0;
    for (int i = 0; i < TX_WAIT_READS && !done; i++)
        done = (NRF24L01_ReadReg(NRF24L01_07_STATUS) & (1 << NRF24L01_07_TX_DS)) != 0;
    if (done) {
        wait_reported = 0;
    } else if (!wait_reported) {
        tfp_printf("Packet not sent in time\n");
        wait_reported = 1;
    }
    packet_sent = 0;
}

static void send_data(const u8* data, u8 len)
{
    wait_radio();
    NRF24L01_FlushTx();
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_WritePayload((u8*)data, len);
    packet_sent = 1;
}

static void send_packet(void)
{
    send_data(packet, PACKET_LEN);
    packet_counter++;
}

// Four 10-bit channels (512 at the centre, 1..1023) and two 8-bit ones
// (0x80 at the centre, 0x01..0xFF); the three packets of a frame share
// the channel chosen here.
static void build_packet(void)
{
    u8 high = 0;
    for (int i = 0; i < 4; i++) {
        const u16 v = (u16)(channel(i) * 1023 / 20000 + 512);
        packet[i] = (u8)v;
        high |= (u8)(((v >> 8) & 0x03) << (2 * i));
    }
    packet[4] = high;
    packet[5] = (u8)(channel(4) * 255 / 20000 - 128);
    packet[6] = (u8)(channel(5) * 255 / 20000 - 128);

    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channels[rf_ch_num]);
    rf_ch_num = rf_ch_num + 1 == NUM_HOP_CHANNELS ? 0 : (u8)(rf_ch_num + 1);
}

static void send_bind_packet(void)
{
    wait_radio();
    NRF24L01_SetPower(TXPOWER_100uW);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, bind_addr, sizeof(bind_addr));
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, BIND_CHANNEL);
    send_data(tx_id, sizeof(tx_id));
    wait_radio();
    NRF24L01_SetPower(tx_power.load(std::memory_order_relaxed));
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, tx_id, sizeof(tx_id));
}

// A new power setting takes effect at the start of a hop cycle.
static void check_tx_power(void)
{
    if (rf_ch_num == 0 && Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static u16 slt_callback(void)
{
    switch (phase) {
    case SLT_INIT2:
        slt_init2();
        MUSIC_Play(MUSIC_TELEMALARM1);
        phase = SLT_BIND;
        return SETUP_DELAY_US;
    case SLT_BIND:
        send_bind_packet();
        phase = SLT_DATA1;
        return BIND_DELAY_US;
    case SLT_DATA1:
        build_packet();
        send_packet();
        phase = SLT_DATA2;
        return REPEAT_DELAY_US;
    case SLT_DATA2:
        send_packet();
        phase = SLT_DATA3;
        return REPEAT_DELAY_US;
    case SLT_DATA3:
    default:
        send_packet();
        if (++counter >= FRAMES_PER_BIND) {
            counter = 0;
            phase = SLT_BIND;
            return REPEAT_DELAY_US;
        }
        check_tx_power();
        phase = SLT_DATA1;
        return FRAME_REST_US;
    }
}

static void initialize(void)
{
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    packet_counter = 0;
    counter = 0;
    wait_reported = 0;
    slt_init();
    phase = SLT_INIT2;
    set_tx_id();
    armed_cb = slt_callback;
    CLOCK_StartTimer(FIRST_DELAY_US, slt_callback);
}

u16 SLT_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* SLT_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        initialize();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(6);
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
