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
#include "protocol/hisky_cycle.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define BIND_CHANNEL 81
#define FIRST_DELAY_US 1000
#define BIND_PACKETS 5
#define BIND_TIME_MS 8000
// Hop channels 2..74 in three bands, at most 8 of the 20 in each.
#define HOP_LOW 2
#define HOP_SPAN 73
#define BAND_MAX 8

static const u8 binding_adr_rf[HISKY_ADDR_LEN] = {0x12, 0x23, 0x23, 0x45, 0x78};
// Four bind packets in turn: the address, then the hop list in three parts.
static const struct hisky_protocol hisky = {"", binding_adr_rf, BIND_CHANNEL, 4};

static struct hisky_cycle cycle;
static u16 (*armed_cb)(void);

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
    while (n < HISKY_NUM_HOP_CHANNELS) {
        r = r * 1664525u + 1013904223u;
        const u8 ch = (u8)((r >> 8) % HOP_SPAN + HOP_LOW);
        if ((ch & 1) == (seed & 1))
            continue;
        int seen = 0;
        for (int i = 0; i < n && !seen; i++)
            seen = cycle.hopping_frequency[i] == ch;
        if (seen || in_band[band_of(ch)] >= BAND_MAX)
            continue;
        in_band[band_of(ch)]++;
        cycle.hopping_frequency[n++] = ch;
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
    u8* adr = cycle.rf_adr_buf;
    for (int i = 0; i < HISKY_ADDR_LEN; i++) {
        adr[i] = (u8)lfsr;
        rand32_r(&lfsr, (u8)i);
    }
    tfp_printf("Effective id: %02X%02X%02X%02X%02X\r\n", adr[0], adr[1], adr[2], adr[3], adr[4]);
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    calc_fh_channels(lfsr);

    // One write, so a line printed on the tick meanwhile cannot split it.
    char line[8 + 4 * HISKY_NUM_HOP_CHANNELS + 3];
    strcpy(line, "FH Seq: ");
    for (int i = 0; i < HISKY_NUM_HOP_CHANNELS; i++) {
        const size_t len = strlen(line);
        tfp_snprintf(line + len, (int)(sizeof(line) - len), "%d, ", cycle.hopping_frequency[i]);
    }
    tfp_printf("%s\r\n", line);
}

static void build_binding_packet(void)
{
    u16 sum = 0;
    for (int i = 0; i < HISKY_ADDR_LEN; i++)
        sum = (u16)(sum + cycle.rf_adr_buf[i]);
    auto& packets = cycle.bind_buf_arry;
    memset(packets, 0, sizeof(packets));
    packets[0][0] = 0xFF;
    packets[0][1] = 0xAA;
    packets[0][2] = 0x55;
    memcpy(&packets[0][3], cycle.rf_adr_buf, HISKY_ADDR_LEN);
    for (int k = 1; k < 4; k++) {
        packets[k][0] = (u8)sum;
        packets[k][1] = (u8)(sum >> 8);
        packets[k][2] = (u8)(k - 1);
    }
    memcpy(&packets[1][3], &cycle.hopping_frequency[0], 7);
    memcpy(&packets[2][3], &cycle.hopping_frequency[7], 7);
    memcpy(&packets[3][3], &cycle.hopping_frequency[14], 6);
}

static u16 hisky_cb(void) { return HISKY_CycleStep(&cycle); }

static void initialize(int bind)
{
    CLOCK_StopTimer();
    HISKY_CycleReset(&cycle, &hisky);
    initialize_tx_id();
    build_binding_packet();
    HISKY_InitChip(&cycle);
    if (bind || !Model.fixed_id) {
        cycle.counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        cycle.counter = 0;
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
