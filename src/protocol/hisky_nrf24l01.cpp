// HiSky receivers over the nRF24L01 / BK2421: a 10-byte packet of eight
// 10-bit channels every 900 us on a 20-channel hop list derived from the
// model's fixed ID. The callback runs every 100 us and takes one step of a
// 9-step cycle; while binding, each cycle first sends one of four bind
// packets (the address and the hop list) on a fixed address and channel.
#include "protocol/hisky_nrf24l01.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define ADDR_LEN 5
#define NUM_HOP_CHANNELS 20
#define BIND_CHANNEL 81
#define FIRST_DELAY_US 1000
#define STEP_US 100
#define BIND_PACKETS 5
#define BIND_TIME_MS 8000
// Hop channels 2..74 in three bands, at most 8 of the 20 in each.
#define HOP_LOW 2
#define HOP_SPAN 73
#define BAND_MAX 8

static const u8 binding_adr_rf[ADDR_LEN] = {0x12, 0x23, 0x23, 0x45, 0x78};

// Set by a start with the timer stopped, then used by the callback only.
static int counter;  // bind packets still to send
static u8 hopping_frequency[NUM_HOP_CHANNELS];
static u8 hopping_frequency_no;
static u8 rf_adr_buf[ADDR_LEN];
static u8 binding_idx;
static u8 bind_buf_arry[4][HISKY_PAYLOAD_LEN];
static u32 ch_data[HISKY_CHANNELS];
static u8 payload[HISKY_PAYLOAD_LEN];
static u8 counter1ms;  // step of the 9-step cycle
static u8 printed[HISKY_PAYLOAD_LEN];  // the packet the console shows
static u8 printed_valid;
static u16 (*armed_cb)(void);

static void hisky_init(void)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, rf_adr_buf, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, rf_adr_buf, ADDR_LEN);
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, HISKY_PAYLOAD_LEN);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, BIND_CHANNEL);
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);    // powered up, transmitter
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);  // 5-byte addresses
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "");
}

static int band_of(u8 ch) { return ch <= 26 ? 0 : ch <= 50 ? 1 : 2; }

// Twenty different channels of the parity opposite to the seed's, drawn
// from a linear congruential sequence. Every candidate value comes round
// in the sequence, and the bands hold 12 or more of each parity, so the
// list always fills.
static void calc_fh_channels(u32 seed)
{
    u8 in_band[3] = {0, 0, 0};
    u32 r = seed;
    int n = 0;
    while (n < NUM_HOP_CHANNELS) {
        r = r * 1664525u + 1013904223u;
        const u8 ch = (u8)((r >> 8) % HOP_SPAN + HOP_LOW);
        if ((ch & 1) == (seed & 1))
            continue;
        int seen = 0;
        for (int i = 0; i < n && !seen; i++)
            seen = hopping_frequency[i] == ch;
        if (seen || in_band[band_of(ch)] >= BAND_MAX)
            continue;
        in_band[band_of(ch)]++;
        hopping_frequency[n++] = ch;
    }
}

static void initialize_tx_id(void)
{
    u32 lfsr = 0x7649ECA9;
    const u32 fixed = Model.fixed_id;
    if (fixed) {
        for (int i = 0; i < 4; i++)
            rand32_r(&lfsr, (u8)(fixed >> (8 * i)));
    }
    for (int i = 0; i < 5; i++)
        rand32_r(&lfsr, 0);
    for (int i = 0; i < ADDR_LEN; i++) {
        rf_adr_buf[i] = (u8)lfsr;
        rand32_r(&lfsr, (u8)i);
    }
    tfp_printf("Effective id: %02X%02X%02X%02X%02X\r\n", rf_adr_buf[0], rf_adr_buf[1], rf_adr_buf[2],
               rf_adr_buf[3], rf_adr_buf[4]);
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    calc_fh_channels(lfsr);

    // One write, so a line printed on the tick meanwhile cannot split it.
    char line[8 + 4 * NUM_HOP_CHANNELS + 3];
    strcpy(line, "FH Seq: ");
    for (int i = 0; i < NUM_HOP_CHANNELS; i++) {
        const size_t len = strlen(line);
        tfp_snprintf(line + len, (int)(sizeof(line) - len), "%d, ", hopping_frequency[i]);
    }
    tfp_printf("%s\r\n", line);
}

static void build_binding_packet(void)
{
    counter1ms = 0;
    hopping_frequency_no = 0;
    u16 sum = 0;
    for (int i = 0; i < ADDR_LEN; i++)
        sum = (u16)(sum + rf_adr_buf[i]);
    memset(bind_buf_arry, 0, sizeof(bind_buf_arry));
    bind_buf_arry[0][0] = 0xFF;
    bind_buf_arry[0][1] = 0xAA;
    bind_buf_arry[0][2] = 0x55;
    memcpy(&bind_buf_arry[0][3], rf_adr_buf, ADDR_LEN);
    for (int k = 1; k < 4; k++) {
        bind_buf_arry[k][0] = (u8)sum;
        bind_buf_arry[k][1] = (u8)(sum >> 8);
        bind_buf_arry[k][2] = (u8)(k - 1);
    }
    memcpy(&bind_buf_arry[1][3], &hopping_frequency[0], 7);
    memcpy(&bind_buf_arry[2][3], &hopping_frequency[7], 7);
    memcpy(&bind_buf_arry[3][3], &hopping_frequency[14], 6);
    binding_idx = 0;
}

void HISKY_BuildChannelData(u32 values[HISKY_CHANNELS], u8 packet[HISKY_PAYLOAD_LEN])
{
    packet[8] = packet[9] = 0;
    for (int i = 0; i < HISKY_CHANNELS; i++) {
        s32 v = 500;
        if (i < Model.num_channels) {
            v = (s32)Channels[i] * 450 / 10000 + 500;
            if (i == 2)
                v = 1000 - v;  // the receivers take the throttle reversed
            if (v < 0)
                v = 0;
            else if (v > 1000)
                v = 1000;
        }
        values[i] = (u32)v;
        packet[i] = (u8)v;
        packet[8 + i / 4] |= (u8)(((v >> 8) & 0x03) << (2 * (i % 4)));
    }
}

// The channel data on the console, when it differs from what was shown
// last: on every packet it would flood the console.
static void build_ch_data(void)
{
    HISKY_BuildChannelData(ch_data, payload);
    if (printed_valid && memcmp(printed, payload, sizeof(payload)) == 0)
        return;
    memcpy(printed, payload, sizeof(payload));
    printed_valid = 1;
    for (int i = 0; i < HISKY_CHANNELS; i++)
        tfp_printf("ch[%d]=%d,  payload[%d]=%d\n", i, (int)ch_data[i], i, payload[i]);
    tfp_printf("payload[8]=%d\n", payload[8]);
    tfp_printf("payload[9]=%d\n", payload[9]);
}

static u16 hisky_cb(void)
{
    switch (++counter1ms) {
    case 1:
        NRF24L01_FlushTx();
        break;
    case 2:
        if (counter > 0) {
            NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, binding_adr_rf, ADDR_LEN);
            NRF24L01_WriteReg(NRF24L01_05_RF_CH, BIND_CHANNEL);
        }
        break;
    case 3:
        if (counter > 0) {
            if (--counter == 0)
                PROTOCOL_SetBindState(0);
            NRF24L01_WritePayload(bind_buf_arry[binding_idx], HISKY_PAYLOAD_LEN);
            binding_idx = (binding_idx + 1) & 0x03;
        }
        break;
    case 4:
        if (counter > 0)
            NRF24L01_FlushTx();
        break;
    case 5:
        NRF24L01_SetPower(Model.tx_power);
        break;
    case 6:
        NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, rf_adr_buf, ADDR_LEN);
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, hopping_frequency[hopping_frequency_no]);
        hopping_frequency_no = hopping_frequency_no + 1 == NUM_HOP_CHANNELS ? 0 : (u8)(hopping_frequency_no + 1);
        break;
    case 7:
        build_ch_data();
        break;
    case 8:
        break;
    default:  // 9: the packet goes, the cycle starts again
        counter1ms = 0;
        NRF24L01_WritePayload(payload, HISKY_PAYLOAD_LEN);
        break;
    }
    return STEP_US;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    initialize_tx_id();
    build_binding_packet();
    hisky_init();
    printed_valid = 0;
    if (bind || !Model.fixed_id) {
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        counter = 0;
    }
    armed_cb = hisky_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, hisky_cb);
}

u16 HISKY_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* HiSky_Cmds(enum ProtoCmds cmd)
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
        CLOCK_StopTimer();
        return result(NRF24L01_Reset() ? 1 : -1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(6);
    case PROTOCMD_CURRENT_ID:
        return result((intptr_t)Model.fixed_id);
    case PROTOCMD_TELEMETRYSTATE:
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
