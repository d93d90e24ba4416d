// DSM2 and DSMX receivers over the CYRF6936: 6 to 12 channels in 16-byte
// packets, each packet sent twice per frame on two channels. DSM2 keeps to
// two quiet channels chosen at start, DSMX hops over 23 channels computed
// from the transmitter ID. Binding happens only on request; telemetry can
// be heard in a window after each frame.
#include "protocol/dsm2_cyrf6936.h"

#include <cstdint>
#include <cstring>

#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "telemetry.h"

// The transmitter ID every DSM model uses, not the chip's own.
static const u8 cyrfmfg_id[6] = {0xD4, 0x62, 0xD6, 0xAD, 0xD3, 0xFF};

#define FIRST_DELAY_US 10000
#define BIND_TIME_MS 2000
#define BIND_CHANNEL 13
#define NUM_DSMX_CHANNELS 23
#define NUM_DSM2_CHANNELS 2
// Candidates of the DSM2 scan, of which two are drawn.
#define NUM_DSM2_CANDIDATES 10
// Status reads before a transmit counts as never completed.
#define NUM_WAIT_LOOPS 21
#define MIN_CHANNELS 6
#define MAX_CHANNELS 12
// Up to this many channels fit one packet; more take a lower and an
// upper packet in alternate frames.
#define ONE_PACKET_CHANNELS 7
#define WORDS_PER_PACKET 7
#define EMPTY 0xFF
#define CHAN_FULL_SCALE 10000

// Steps of the timer callback. 3..7 send and listen for the lower packet,
// 8..12 for the upper one.
enum {
    DSM2_BIND_WRITE = 0,
    DSM2_BIND_CHECK = 1,
    DSM2_DATA_INIT = 2,
    DSM2_CH1_WRITE_A = 3,
    DSM2_CH1_CHECK_A = 4,
    DSM2_CH2_WRITE_A = 5,
    DSM2_CH2_CHECK_A = 6,
    DSM2_CH2_READ_A = 7,
    DSM2_CH1_WRITE_B = 8,
    DSM2_CH1_CHECK_B = 9,
    DSM2_CH2_WRITE_B = 10,
    DSM2_CH2_CHECK_B = 11,
    DSM2_CH2_READ_B = 12,
};

// Delays after each step, in microseconds: one frame is 22 ms with one
// packet, 11 ms per packet with two.
#define BIND_WRITE_US 8500
#define BIND_CHECK_US 1500
#define DATA_INIT_US 10000
#define WRITE_US 1550
#define CH1_CH2_US 2460
#define FRAME_ONE_PACKET_US 16440
#define FRAME_TWO_PACKETS_US 5440
#define TELEM_LISTEN_US 5040
#define TELEM_SECOND_LISTEN_US 11000
#define TELEM_TURNAROUND_US 400

static const char* dsm_opts[] = {
    "Telemetry", "Off", "On", nullptr,
    nullptr,
};
enum { TELEMETRY_ON = 1 };

// Row r, column c is an 8-byte SOP code; the 16 bytes from row r, column c
// on (columns c and c + 1) are a data code.
static const u8 pncodes[5][9][8] = {
    {
        {0x03, 0xBC, 0x6E, 0x8A, 0xEF, 0xBD, 0xFE, 0xF8},
        {0x88, 0x17, 0x13, 0x3B, 0x2D, 0xBF, 0x06, 0xD6},
        {0xF1, 0x94, 0x30, 0x21, 0xA1, 0x1C, 0x88, 0xA9},
        {0xD0, 0xD2, 0x8E, 0xBC, 0x82, 0x2F, 0xE3, 0xB4},
        {0x8C, 0xFA, 0x47, 0x9B, 0x83, 0xA5, 0x66, 0xD0},
        {0x07, 0xBD, 0x9F, 0x26, 0xC8, 0x31, 0x0F, 0xB8},
        {0xEF, 0x03, 0x95, 0x89, 0xB4, 0x71, 0x61, 0x9D},
        {0x40, 0xBA, 0x97, 0xD5, 0x86, 0x4F, 0xCC, 0xD1},
        {0xD7, 0xA1, 0x54, 0xB1, 0x5E, 0x89, 0xAE, 0x86},
    },
    {
        {0x83, 0xF7, 0xA8, 0x2D, 0x7A, 0x44, 0x64, 0xD3},
        {0x3F, 0x2C, 0x4E, 0xAA, 0x71, 0x48, 0x7A, 0xC9},
        {0x17, 0xFF, 0x9E, 0x21, 0x36, 0x90, 0xC7, 0x82},
        {0xBC, 0x5D, 0x9A, 0x5B, 0xEE, 0x7F, 0x42, 0xEB},
        {0x24, 0xF5, 0xDD, 0xF8, 0x7A, 0x77, 0x74, 0xE7},
        {0x3D, 0x70, 0x7C, 0x94, 0xDC, 0x84, 0xAD, 0x95},
        {0x1E, 0x6A, 0xF0, 0x37, 0x52, 0x7B, 0x11, 0xD4},
        {0x62, 0xF5, 0x2B, 0xAA, 0xFC, 0x33, 0xBF, 0xAF},
        {0x40, 0x56, 0x32, 0xD9, 0x0F, 0xD9, 0x5D, 0x97},
    },
    {
        {0x40, 0x56, 0x32, 0xD9, 0x0F, 0xD9, 0x5D, 0x97},
        {0x8E, 0x4A, 0xD0, 0xA9, 0xA7, 0xFF, 0x20, 0xCA},
        {0x4C, 0x97, 0x9D, 0xBF, 0xB8, 0x3D, 0xB5, 0xBE},
        {0x0C, 0x5D, 0x24, 0x30, 0x9F, 0xCA, 0x6D, 0xBD},
        {0x50, 0x14, 0x33, 0xDE, 0xF1, 0x78, 0x95, 0xAD},
        {0x0C, 0x3C, 0xFA, 0xF9, 0xF0, 0xF2, 0x10, 0xC9},
        {0xF4, 0xDA, 0x06, 0xDB, 0xBF, 0x4E, 0x6F, 0xB3},
        {0x9E, 0x08, 0xD1, 0xAE, 0x59, 0x5E, 0xE8, 0xF0},
        {0xC0, 0x90, 0x8F, 0xBB, 0x7C, 0x8E, 0x2B, 0x8E},
    },
    {
        {0xC0, 0x90, 0x8F, 0xBB, 0x7C, 0x8E, 0x2B, 0x8E},
        {0x80, 0x69, 0x26, 0x80, 0x08, 0xF8, 0x49, 0xE7},
        {0x7D, 0x2D, 0x49, 0x54, 0xD0, 0x80, 0x40, 0xC1},
        {0xB6, 0xF2, 0xE6, 0x1B, 0x80, 0x5A, 0x36, 0xB4},
        {0x42, 0xAE, 0x9C, 0x1C, 0xDA, 0x67, 0x05, 0xF6},
        {0x9B, 0x75, 0xF7, 0xE0, 0x14, 0x8D, 0xB5, 0x80},
        {0xBF, 0x54, 0x98, 0xB9, 0xB7, 0x30, 0x5A, 0x88},
        {0x35, 0xD1, 0xFC, 0x97, 0x23, 0xD4, 0xC9, 0x88},
        {0x88, 0xE1, 0xD6, 0x31, 0x26, 0x5F, 0xBD, 0x40},
    },
    {
        {0xE1, 0xD6, 0x31, 0x26, 0x5F, 0xBD, 0x40, 0x93},
        {0xDC, 0x68, 0x08, 0x99, 0x97, 0xAE, 0xAF, 0x8C},
        {0xC3, 0x0E, 0x01, 0x16, 0x0E, 0x32, 0x06, 0xBA},
        {0xE0, 0x83, 0x01, 0xFA, 0xAB, 0x3E, 0x8F, 0xAC},
        {0x5C, 0xD5, 0x9C, 0xB8, 0x46, 0x9C, 0x7D, 0x84},
        {0xF1, 0xC6, 0xFE, 0x5C, 0x9D, 0xA5, 0x4F, 0xB7},
        {0x58, 0xB5, 0xB3, 0xDD, 0x0E, 0x28, 0xF1, 0xB0},
        {0x5F, 0x30, 0x3B, 0x56, 0x96, 0x45, 0xF4, 0xA1},
        {0x03, 0xBC, 0x6E, 0x8A, 0xEF, 0xBD, 0xFE, 0xF8},
    },
};
// The last 8 bytes of the 32-byte data code used while binding.
static const u8 pn_bind[8] = {0xC6, 0x94, 0x22, 0xFE, 0x48, 0xE6, 0x57, 0x4E};

// Which output channel each word of a packet carries, by channel count
// (6..12); with up to 7 channels only the first list is used.
static const u8 ch_map[MAX_CHANNELS - MIN_CHANNELS + 1][2][WORDS_PER_PACKET] = {
    {{1, 5, 2, 3, 0, 4, EMPTY}, {EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY}},
    {{1, 5, 2, 4, 3, 6, 0}, {EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY}},
    {{1, 5, 2, 3, 6, EMPTY, EMPTY}, {4, 0, 7, EMPTY, EMPTY, EMPTY, EMPTY}},
    {{3, 2, 1, 5, 0, 4, 6}, {7, 8, EMPTY, EMPTY, EMPTY, EMPTY, EMPTY}},
    {{3, 2, 1, 5, 0, 4, 6}, {7, 8, 9, EMPTY, EMPTY, EMPTY, EMPTY}},
    {{3, 2, 1, 5, 0, 4, 6}, {7, 8, 9, 10, EMPTY, EMPTY, EMPTY}},
    {{3, 2, 1, 5, 0, 4, 6}, {7, 8, 9, 10, 11, EMPTY, EMPTY}},
};

// Chip set-up, register and value, in this order.
static const u8 init_vals[][2] = {
    {CYRF_02_TX_CTRL, 0x00},     {CYRF_05_RX_CTRL, 0x00},        {CYRF_28_CLK_EN, 0x02},
    {CYRF_32_AUTO_CAL_TIME, 0x3C}, {CYRF_35_AUTOCAL_OFFSET, 0x14}, {CYRF_06_RX_CFG, 0x48},
    {CYRF_1B_TX_OFFSET_LSB, 0x55}, {CYRF_1C_TX_OFFSET_MSB, 0x05}, {CYRF_0F_XACT_CFG, 0x24},
    {CYRF_03_TX_CFG, 0x3F},      {CYRF_12_DATA64_THOLD, 0x0A},   {CYRF_0F_XACT_CFG, 0x04},
    {CYRF_39_ANALOG_CTRL, 0x01}, {CYRF_0F_XACT_CFG, 0x24},       {CYRF_29_RX_ABORT, 0x00},
    {CYRF_12_DATA64_THOLD, 0x0A}, {CYRF_10_FRAMING_CFG, 0x4A},   {CYRF_29_RX_ABORT, 0x0F},
    {CYRF_03_TX_CFG, 0x3F},      {CYRF_10_FRAMING_CFG, 0x4A},    {CYRF_1F_TX_OVERRIDE, 0x04},
    {CYRF_1E_RX_OVERRIDE, 0x14}, {CYRF_14_EOP_CTRL, 0x02},       {CYRF_01_TX_LENGTH, 0x10},
};

// Data-mode set-up after binding, register and value, in this order.
static const u8 data_vals[][2] = {
    {CYRF_05_RX_CTRL, 0x83},     {CYRF_29_RX_ABORT, 0x20},   {CYRF_0F_XACT_CFG, 0x24},
    {CYRF_29_RX_ABORT, 0x00},    {CYRF_03_TX_CFG, 0x0F},     {CYRF_10_FRAMING_CFG, 0xEA},
    {CYRF_1F_TX_OVERRIDE, 0x00}, {CYRF_1E_RX_OVERRIDE, 0x00}, {CYRF_03_TX_CFG, 0x2F},
    {CYRF_12_DATA64_THOLD, 0x3F}, {CYRF_10_FRAMING_CFG, 0xFF}, {CYRF_0F_XACT_CFG, 0x24},
    {CYRF_29_RX_ABORT, 0x00},    {CYRF_12_DATA64_THOLD, 0x0A}, {CYRF_10_FRAMING_CFG, 0xEA},
};

// Everything below belongs to the timer callback once a start has set it up.
static u8 packet[DSM_PKT_LEN];  // the packet to send, also the receive buffer
static u8 channels[NUM_DSMX_CHANNELS];  // hopping channels; DSM2 uses the first two
static u8 chidx;         // next entry of `channels`
static u8 sop_col;       // pncodes column of the SOP code
static u8 data_col;      // pncodes column of the data code
static u16 state;
static u8 crcidx;        // 1: the next channel uses the complement of `crc`
static u8 binding;       // 1 from a bind start until the sticks move
static u8 num_channels;  // 6..12
static u16 crc;
static u8 model;         // model number sent in the packets, always 0
static u8 is_dsmx;       // the protocol value of the last start
// High part of the GPS altitude, from the last second GPS packet, in mm.
static s32 altitude;
static u16 (*armed_cb)(void);

static int telemetry_on(void) { return Model.proto_opts[0] == TELEMETRY_ON; }

static u8 get_pn_row(u8 channel)
{
    return (u8)(is_dsmx ? (channel - 2) % 5 : channel % 5);
}

// The 16 bytes from row r, column c on run into column c + 1; data_col is
// at most 7, so they stay within the row.
static const u8* data_code(u8 row) { return pncodes[row][data_col]; }

static void cyrf_config(void)
{
    for (const auto& rv : init_vals)
        CYRF_WriteRegister(rv[0], rv[1]);
    CYRF_WritePreamble(0x333304);
    CYRF_ConfigRFChannel(0x61);
}

static void cyrf_configdata(void)
{
    for (const auto& rv : data_vals)
        CYRF_WriteRegister(rv[0], rv[1]);
}

static void build_bind_packet(void)
{
    packet[0] = (u8)(crc >> 8);
    packet[1] = (u8)crc;
    packet[2] = (u8)~cyrfmfg_id[2];
    packet[3] = (u8)(~cyrfmfg_id[3] + model);
    memcpy(packet + 4, packet, 4);
    u16 sum = 0x170;
    for (int i = 0; i < 8; i++)
        sum = (u16)(sum + packet[i]);
    packet[8] = (u8)(sum >> 8);
    packet[9] = (u8)sum;
    packet[10] = 0x01;
    packet[11] = num_channels;
    if (is_dsmx)
        packet[12] = num_channels <= ONE_PACKET_CHANNELS && !telemetry_on() ? 0xA2 : 0xB2;
    else
        packet[12] = num_channels <= ONE_PACKET_CHANNELS ? 0x01 : 0x02;
    packet[13] = 0x00;
    for (int i = 8; i < 14; i++)
        sum = (u16)(sum + packet[i]);
    packet[14] = (u8)(sum >> 8);
    packet[15] = (u8)sum;
}

// One channel as a packet word: 11 bits of position for DSMX, 10 for DSM2,
// with the channel number above them; ±100 % spans two thirds of the range.
static u16 channel_word(u8 ch, int upper_first)
{
    const int bits = is_dsmx ? 11 : 10;
    const s32 full = 1 << bits;
    const s32 half_span = full * 100 / 150 / 2;
    s32 value;
    if (binding && (Model.limits[ch].flags & CH_FAILSAFE_EN))
        value = (s32)Model.limits[ch].failsafe * half_span / 100 + full / 2;
    else
        value = (s32)Channels[ch] * half_span / CHAN_FULL_SCALE + full / 2;
    if (value < 0)
        value = 0;
    if (value > full - 1)
        value = full - 1;
    u16 word = (u16)(value | (ch << bits));
    if (upper_first)
        word |= 0x8000;
    return word;
}

static void build_data_packet(int upper)
{
    if (is_dsmx) {
        packet[0] = cyrfmfg_id[2];
        packet[1] = (u8)(cyrfmfg_id[3] + model);
    } else {
        packet[0] = (u8)~cyrfmfg_id[2];
        packet[1] = (u8)(~cyrfmfg_id[3] + model);
    }
    const u8* map = ch_map[num_channels - MIN_CHANNELS][upper ? 1 : 0];
    for (int i = 0; i < WORDS_PER_PACKET; i++) {
        const u16 word = map[i] == EMPTY ? 0xFFFF : channel_word(map[i], upper && i == 0);
        packet[2 + 2 * i] = (u8)(word >> 8);
        packet[3 + 2 * i] = (u8)word;
    }
}

// Before each new channel: its PN row, the CRC seed for this turn, and the
// codes of that row.
static void set_sop_data_crc(void)
{
    const u8 channel = channels[chidx];
    const u8 row = get_pn_row(channel);
    CYRF_ConfigRFChannel(channel);
    CYRF_ConfigCRCSeed(crcidx ? (u16)~crc : crc);
    CYRF_ConfigSOPCode(pncodes[row][sop_col]);
    CYRF_ConfigDataCode(data_code(row), 16);
    chidx = (u8)((chidx + 1) % (is_dsmx ? NUM_DSMX_CHANNELS : NUM_DSM2_CHANNELS));
    crcidx = (u8)!crcidx;
}

static void initialize_bind_state(void)
{
    const u8 row = get_pn_row(BIND_CHANNEL);
    CYRF_ConfigRFChannel(BIND_CHANNEL);
    CYRF_ConfigCRCSeed(crc);
    CYRF_ConfigSOPCode(pncodes[row][sop_col]);
    u8 code[32];
    memcpy(code, data_code(row), 16);
    memcpy(code + 16, pncodes[0][8], 8);
    memcpy(code + 24, pn_bind, 8);
    CYRF_ConfigDataCode(code, 32);
    build_bind_packet();
}

// 23 channels from the ID: each third of the band holds 8, 7 and 8 of
// them, and all share the parity opposite to the ID's lowest bit.
static void calc_dsmx_channel(void)
{
    const u32 id = ~(((u32)cyrfmfg_id[0] << 24) | ((u32)cyrfmfg_id[1] << 16) | ((u32)cyrfmfg_id[2] << 8) |
                     (u32)cyrfmfg_id[3]);
    u32 r = id;
    int idx = 0;
    while (idx < NUM_DSMX_CHANNELS) {
        r = r * 0x0019660D + 0x3C6EF35F;
        const u8 next = (u8)(((r >> 8) % 73) + 3);
        if (((next ^ id) & 0x01) == 0)
            continue;  // same parity as the ID
        int taken = 0, low = 0, mid = 0, high = 0;
        for (int i = 0; i < idx; i++) {
            if (channels[i] == next)
                taken = 1;
            if (channels[i] <= 27)
                low++;
            else if (channels[i] <= 51)
                mid++;
            else
                high++;
        }
        if (taken)
            continue;
        if ((next <= 27 && low < 8) || (next >= 28 && next <= 51 && mid < 7) || (next >= 52 && high < 8))
            channels[idx++] = next;
    }
}

// DSM2: two different channels drawn from the ten quietest.
static void choose_dsm2_channels(void)
{
    u8 best[NUM_DSM2_CANDIDATES];
    CYRF_FindBestChannels(best, NUM_DSM2_CANDIDATES, 5, 3, 75);
    channels[0] = best[rand32() % NUM_DSM2_CANDIDATES];
    do {
        channels[1] = best[rand32() % NUM_DSM2_CANDIDATES];
    } while (channels[1] == channels[0]);
}

// 1 when the chip reported the transmit complete within the allowed reads.
static int wait_tx_done(void)
{
    for (int i = 0; i < NUM_WAIT_LOOPS; i++) {
        if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & 0x02)
            return 1;
    }
    return 0;
}

static void start_receive(void)
{
    CYRF_WriteRegister(CYRF_07_RX_IRQ_STATUS, 0x80);
    CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x87);
}

static u16 dsm2_cb(void)
{
    switch (state) {
    case DSM2_BIND_WRITE:
        CYRF_WriteDataPacket(packet);
        state = DSM2_BIND_CHECK;
        return BIND_WRITE_US;
    case DSM2_BIND_CHECK:
        CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS);  // only clears the status
        state = DSM2_DATA_INIT;
        return BIND_CHECK_US;
    case DSM2_DATA_INIT:
        cyrf_configdata();
        CYRF_SetTxRxMode(TX_EN);
        chidx = 0;
        crcidx = 0;
        set_sop_data_crc();
        state = DSM2_CH1_WRITE_A;
        return DATA_INIT_US;
    case DSM2_CH1_WRITE_A:
    case DSM2_CH1_WRITE_B:
        // Binding lasts until the pilot moves the sticks; until then the
        // receiver learns the failsafe positions from these packets.
        if (binding && PROTOCOL_SticksMoved(0)) {
            PROTOCOL_SetBindState(0);
            binding = 0;
        }
        build_data_packet(state == DSM2_CH1_WRITE_B);
        CYRF_WriteDataPacket(packet);
        state++;
        return WRITE_US;
    case DSM2_CH2_WRITE_A:
    case DSM2_CH2_WRITE_B:
        CYRF_WriteDataPacket(packet);
        state++;
        return WRITE_US;
    case DSM2_CH1_CHECK_A:
    case DSM2_CH1_CHECK_B:
        wait_tx_done();
        set_sop_data_crc();
        state++;
        return CH1_CH2_US;
    case DSM2_CH2_CHECK_A:
    case DSM2_CH2_CHECK_B:
        wait_tx_done();
        if (state == DSM2_CH2_CHECK_A)
            CYRF_WriteRegister(CYRF_03_TX_CFG, (u8)(0x28 | (Model.tx_power & 0x07)));
        if (telemetry_on()) {
            CYRF_SetTxRxMode(RX_EN);
            start_receive();
            state++;
            return TELEM_LISTEN_US;
        }
        set_sop_data_crc();
        if (state == DSM2_CH2_CHECK_A && num_channels > ONE_PACKET_CHANNELS) {
            state = DSM2_CH1_WRITE_B;
            return FRAME_TWO_PACKETS_US;
        }
        state = DSM2_CH1_WRITE_A;
        return num_channels > ONE_PACKET_CHANNELS ? FRAME_TWO_PACKETS_US : FRAME_ONE_PACKET_US;
    case DSM2_CH2_READ_A:
    case DSM2_CH2_READ_B:
        if (CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS) & 0x02) {
            CYRF_ReadDataPacket(packet);
            DSM2_ParseTelemetry(packet);
        }
        if (state == DSM2_CH2_READ_A && num_channels <= ONE_PACKET_CHANNELS) {
            // One packet per frame leaves time for a second listen.
            start_receive();
            state = DSM2_CH2_READ_B;
            return TELEM_SECOND_LISTEN_US;
        }
        state = state == DSM2_CH2_READ_A ? DSM2_CH1_WRITE_B : DSM2_CH1_WRITE_A;
        CYRF_SetTxRxMode(TX_EN);
        set_sop_data_crc();
        return TELEM_TURNAROUND_US;
    default:
        return 0;
    }
}

u16 DSM2_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

// ---- Telemetry decoding -------------------------------------------------------

static u16 be16(const u8* p) { return (u16)(p[0] << 8 | p[1]); }

// Two decimal digits, tens in the high nibble.
static s32 bcd(u8 b) { return (b >> 4) * 10 + (b & 0x0F); }

// Hundredths of a volt to tenths, rounded.
static u16 volt(u16 w) { return (u16)((w + 5) / 10); }

// Microseconds per revolution to revolutions per minute; 0xFFFF and words
// below 200 mean no reading. The record holds 16 bits, so the fastest
// readings (below 916 us) are held at its top instead of wrapping.
static u16 rpm(u16 w)
{
    if (w == 0xFFFF || w < 200)
        return 0;
    const u32 value = 60000000u / w;
    return (u16)(value > 0xFFFF ? 0xFFFF : value);
}

// Fahrenheit to Celsius; what no sensor can read counts as no reading.
static s16 temp(u16 w)
{
    const s32 celsius = ((s32)(s16)w * 5 - 160) / 9;
    return (s16)(celsius > 500 || celsius < -100 ? 0 : celsius);
}

// Degrees, minutes and four digits of fractional minutes, most significant
// byte last, in thousandths of an arc-second.
static s32 coord(const u8* p)
{
    return bcd(p[3]) * 3600000 + bcd(p[2]) * 60000 + bcd(p[1]) * 600 + bcd(p[0]) * 6;
}

int DSM2_ParseTelemetry(const u8 pkt[DSM_PKT_LEN])
{
    struct telem_dsm_flog* flog = &Telemetry.p.dsm.flog;
    switch (pkt[0]) {
    case 0x7F:
    case 0xFF: {  // flight log
        u8* counts[6] = {&flog->fades[0], &flog->fades[1], &flog->fades[2],
                         &flog->fades[3], &flog->frameloss, &flog->holds};
        for (int i = 0; i < 6; i++) {
            const u16 w = be16(pkt + 2 + 2 * i);
            *counts[i] = (u8)(w > 255 ? 255 : w);
        }
        flog->volt[1] = volt(be16(pkt + 14));
        const int items[] = {TELEM_DSM_FLOG_FADESA,    TELEM_DSM_FLOG_FADESB, TELEM_DSM_FLOG_FADESL,
                             TELEM_DSM_FLOG_FADESR,    TELEM_DSM_FLOG_FRAMELOSS, TELEM_DSM_FLOG_HOLDS,
                             TELEM_DSM_FLOG_VOLT2};
        for (int item : items)
            TELEMETRY_SetUpdated(item);
        return 1;
    }
    case 0x7E:
    case 0xFE:
        flog->rpm = rpm(be16(pkt + 2));
        flog->volt[0] = volt(be16(pkt + 4));
        flog->temp = temp(be16(pkt + 6));
        TELEMETRY_SetUpdated(TELEM_DSM_FLOG_RPM1);
        TELEMETRY_SetUpdated(TELEM_DSM_FLOG_VOLT1);
        TELEMETRY_SetUpdated(TELEM_DSM_FLOG_TEMP1);
        return 1;
    case 0x16: {  // GPS 1: altitude low part, latitude, longitude
        // The low part joins the high part of the last GPS 2 packet; it is
        // never added onto an altitude already holding a low part.
        Telemetry.gps.altitude = altitude + (bcd(pkt[3]) * 100 + bcd(pkt[2])) * 100;
        s32 latitude = coord(pkt + 4);
        Telemetry.gps.latitude = (pkt[15] & 0x01) ? latitude : -latitude;
        s32 longitude = coord(pkt + 8);
        if (pkt[15] & 0x04)
            longitude += 360000000;  // 100 degrees or more
        Telemetry.gps.longitude = (pkt[15] & 0x02) ? longitude : -longitude;
        TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        return 1;
    }
    case 0x17: {  // GPS 2: speed, time, altitude high part
        Telemetry.gps.velocity = (bcd(pkt[3]) * 100 + bcd(pkt[2])) * 5556 / 108;
        const u32 second = (u32)bcd(pkt[5]), minute = (u32)bcd(pkt[6]), hour = (u32)bcd(pkt[7]);
        Telemetry.gps.time = ((hour & 0x1F) << 12) | ((minute & 0x3F) << 6) | (second & 0x3F);
        altitude = bcd(pkt[9]) * 1000000;
        TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        return 1;
    }
    default:
        return 0;
    }
}

// ---- Commands -------------------------------------------------------------------

static void initialize(int bind)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_config();
    is_dsmx = Model.protocol == PROTOCOL_DSMX;
    if (is_dsmx)
        calc_dsmx_channel();
    else
        choose_dsm2_channels();

    crc = (u16)~((cyrfmfg_id[0] << 8) + cyrfmfg_id[1]);
    crcidx = 0;
    sop_col = (u8)((cyrfmfg_id[0] + cyrfmfg_id[1] + cyrfmfg_id[2] + 2) & 0x07);
    data_col = (u8)(7 - sop_col);
    model = 0;

    num_channels = Model.num_channels;
    if (num_channels < MIN_CHANNELS)
        num_channels = MIN_CHANNELS;
    if (num_channels > MAX_CHANNELS)
        num_channels = MAX_CHANNELS;

    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DSM);
    altitude = 0;
    CYRF_SetTxRxMode(TX_EN);

    if (bind) {
        state = DSM2_BIND_WRITE;
        PROTOCOL_SetBindState(BIND_TIME_MS);
        initialize_bind_state();
        binding = 1;
    } else {
        state = DSM2_DATA_INIT;
        binding = 0;
    }
    armed_cb = dsm2_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, dsm2_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* DSM2_Cmds(enum ProtoCmds cmd)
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
        return result(CYRF_Reset() ? 1 : -1);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(0);  // binding only on request
    case PROTOCMD_NUMCHAN:
        return result(MAX_CHANNELS);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(7);
    case PROTOCMD_CURRENT_ID:
        return result((intptr_t)Model.fixed_id);
    case PROTOCMD_GETOPTIONS:
        return dsm_opts;
    case PROTOCMD_TELEMETRYSTATE:
        return result(telemetry_on() ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
    default:
        return result(0);
    }
}
