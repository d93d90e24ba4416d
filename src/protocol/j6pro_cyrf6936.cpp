// J6Pro receivers over the CYRF6936: a two-way bind on fixed channels (the
// transmitter announces its chip ID, the receiver answers echoing it, the
// transmitter confirms six times), then twelve 10-bit channel slots in
// 16-byte packets, four per 24.55 ms frame on three quiet channels.
#include "protocol/j6pro_cyrf6936.h"

#include <cstdint>
#include <cstring>

#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "config/model.h"
#include "mixer.h"
#include "target.h"

#define PKT_LEN 16
#define ANNOUNCE_LEN 9
#define ANSWER_LEN 15
#define NUM_SLOTS 12
// Slots filled with channels; the rest are sent as 0xFF. Receivers expect
// eight, although twelve channels can be chosen.
#define USED_SLOTS 8
#define NUM_RADIO_CHANNELS 3
#define ANNOUNCE_CHANNEL 82
#define ANSWER_CHANNEL 83
#define CONFIRM_CHANNEL 84
// Status reads before a transmit counts as never completed.
#define NUM_WAIT_LOOPS 21
#define CHAN_FULL_SCALE 10000

#define FIRST_DELAY_US 2400
#define ANNOUNCE_US 3000
#define LISTEN_US 30000
#define NO_ANSWER_US 500
#define ANSWER_US 2000
#define CONFIRM_US 4600
#define PACKET_US 3550
#define FRAME_END_US 13900

enum PktState {
    J6PRO_BIND = 0,
    J6PRO_BIND_01,
    J6PRO_BIND_03_START,
    J6PRO_BIND_03_CHECK,
    J6PRO_BIND_05_1,
    J6PRO_BIND_05_2,
    J6PRO_BIND_05_3,
    J6PRO_BIND_05_4,
    J6PRO_BIND_05_5,
    J6PRO_BIND_05_6,
    J6PRO_CHANSEL,
    J6PRO_CHAN_1,
    J6PRO_CHAN_2,
    J6PRO_CHAN_3,
    J6PRO_CHAN_4,
};

// Rows 0-9 the DEVO rows, row 10 one of its own, rows 11-18 rows 0-7 with
// their two halves swapped.
static const u8 sopcodes[19][8] = {
    {0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91},
    {0x9B, 0xC5, 0xA1, 0x0F, 0xAD, 0x39, 0xA2, 0x0F},
    {0xEF, 0x64, 0xB0, 0x2A, 0xD2, 0x8F, 0xB1, 0x2A},
    {0x66, 0xCD, 0x7C, 0x50, 0xDD, 0x26, 0x7C, 0x50},
    {0x5C, 0xE1, 0xF6, 0x44, 0xAD, 0x16, 0xF6, 0x44},
    {0x5A, 0xCC, 0xAE, 0x46, 0xB6, 0x31, 0xAE, 0x46},
    {0xA1, 0x78, 0xDC, 0x3C, 0x9E, 0x82, 0xDC, 0x3C},
    {0xB9, 0x8E, 0x19, 0x74, 0x6F, 0x65, 0x18, 0x74},
    {0xDF, 0xB1, 0xC0, 0x49, 0x62, 0xDF, 0xC1, 0x49},
    {0x97, 0xE5, 0x14, 0x72, 0x7F, 0x1A, 0x14, 0x72},
    {0x82, 0xC7, 0x90, 0x36, 0x21, 0x03, 0xFF, 0x17},
    {0xE2, 0xF8, 0xCC, 0x91, 0x3C, 0x37, 0xCC, 0x91},
    {0xAD, 0x39, 0xA2, 0x0F, 0x9B, 0xC5, 0xA1, 0x0F},
    {0xD2, 0x8F, 0xB1, 0x2A, 0xEF, 0x64, 0xB0, 0x2A},
    {0xDD, 0x26, 0x7C, 0x50, 0x66, 0xCD, 0x7C, 0x50},
    {0xAD, 0x16, 0xF6, 0x44, 0x5C, 0xE1, 0xF6, 0x44},
    {0xB6, 0x31, 0xAE, 0x46, 0x5A, 0xCC, 0xAE, 0x46},
    {0x9E, 0x82, 0xDC, 0x3C, 0xA1, 0x78, 0xDC, 0x3C},
    {0x6F, 0x65, 0x18, 0x74, 0xB9, 0x8E, 0x19, 0x74},
};
static const u8 bind_sop_code[8] = {0x62, 0xDF, 0xC1, 0x49, 0xDF, 0xB1, 0xC0, 0x49};
static const u8 data_code[16] = {0x02, 0xF9, 0x93, 0x97, 0x02, 0xFA, 0x5C, 0xE3,
                                 0x01, 0x2B, 0xF1, 0xDB, 0x01, 0x32, 0xBE, 0x6F};

// Everything below belongs to the timer callback once a start has set it up.
static enum PktState state;
static u8 packet[PKT_LEN];
static u8 radio_ch[NUM_RADIO_CHANNELS + 1];  // the fourth packet goes on the first channel again
static u8 num_channels;
static u8 cyrfmfg_id[6];
static u16 (*armed_cb)(void);

static void cyrf_init(void)
{
    const u8 power = (u8)(Model.tx_power & 0x07);
    CYRF_WriteRegister(CYRF_28_CLK_EN, 0x02);
    CYRF_WriteRegister(CYRF_32_AUTO_CAL_TIME, 0x3C);
    CYRF_WriteRegister(CYRF_35_AUTOCAL_OFFSET, 0x14);
    CYRF_WriteRegister(CYRF_1C_TX_OFFSET_MSB, 0x05);
    CYRF_WriteRegister(CYRF_1B_TX_OFFSET_LSB, 0x55);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x25);
    CYRF_WriteRegister(CYRF_03_TX_CFG, (u8)(0x05 | power));
    CYRF_WriteRegister(CYRF_06_RX_CFG, 0x8A);
    CYRF_WriteRegister(CYRF_03_TX_CFG, (u8)(0x28 | power));
    CYRF_WriteRegister(CYRF_12_DATA64_THOLD, 0x0E);
    CYRF_WriteRegister(CYRF_10_FRAMING_CFG, 0xEE);
    CYRF_WriteRegister(CYRF_1F_TX_OVERRIDE, 0x00);
    CYRF_WriteRegister(CYRF_1E_RX_OVERRIDE, 0x00);
    CYRF_ConfigDataCode(data_code, 16);
    CYRF_WritePreamble(0x023333);
    CYRF_GetMfgData(cyrfmfg_id);
    // A fixed ID makes the ID the receiver learns the model's own.
    const u32 id = Model.fixed_id;
    if (id) {
        for (int i = 0; i < 4; i++)
            cyrfmfg_id[i] ^= (u8)(id >> (8 * i));
    }
}

static void build_bind_packet(void)
{
    packet[0] = 0x01;
    packet[1] = 0x01;
    packet[2] = 0x56;
    memcpy(packet + 3, cyrfmfg_id, 6);
}

static void cyrf_bindinit(void)
{
    CYRF_WriteRegister(CYRF_03_TX_CFG, 0x2F);
    CYRF_ConfigRFChannel(ANNOUNCE_CHANNEL);
    CYRF_ConfigSOPCode(bind_sop_code);
    CYRF_ConfigCRCSeed(0x0000);
    CYRF_WriteRegister(CYRF_06_RX_CFG, 0x4A);
    CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x83);
    CYRF_ConfigRFChannel(ANNOUNCE_CHANNEL);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x25);
    CYRF_WriteRegister(CYRF_02_TX_CTRL, 0x40);
    build_bind_packet();
}

// The codes of the bound link, from the chip ID. The sums wrap as bytes,
// so an ID whose differences go below zero still picks a row of the table.
static void cyrf_datainit(void)
{
    const u8* m = cyrfmfg_id;
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x25);
    const u8 row = (u8)((u8)(m[0] + m[1] + m[2] + m[3] - m[5]) % 19);
    CYRF_ConfigSOPCode(sopcodes[row]);
    const u8 crc_hi = (u8)(m[2] + m[3] - m[4] + m[5]);
    const u8 crc_lo = (u8)(m[1] - m[4] + m[5]);
    CYRF_ConfigCRCSeed((u16)(crc_hi << 8 | crc_lo));
}

static void set_radio_channels(void)
{
    CYRF_FindBestChannels(radio_ch, NUM_RADIO_CHANNELS, 5, 8, 77);
    radio_ch[3] = radio_ch[0];
}

// Slot i: 10 bits, 512 at the centre and 512 per 100 %; the low 8 bits in
// byte 1 + i, the top two in bits 2i and 2i + 1 of the field in bytes
// 13..15 (low byte first).
static void build_data_packet(void)
{
    packet[0] = 0xAA;
    u32 upper = 0;
    for (int i = 0; i < NUM_SLOTS; i++) {
        if (i >= num_channels) {
            packet[1 + i] = 0xFF;
            continue;
        }
        s32 value = (s32)Channels[i] * 512 / CHAN_FULL_SCALE + 512;
        if (value < 0)
            value = 0;
        if (value > 1023)
            value = 1023;
        packet[1 + i] = (u8)value;
        upper |= (u32)(value >> 8) << (2 * i);
    }
    packet[13] = (u8)upper;
    packet[14] = (u8)(upper >> 8);
    packet[15] = (u8)(upper >> 16);
}

static void wait_tx_done(void)
{
    for (int i = 0; i < NUM_WAIT_LOOPS; i++) {
        if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & 0x06)  // complete, or failed
            return;
    }
}

// A receiver's answer: 15 bytes, received without error, echoing our ID.
static int answer_arrived(u8* rx)
{
    if ((CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS) & 0x1A) != 0x1A)
        return 0;
    if (CYRF_ReadRegister(CYRF_0A_RX_LENGTH) != ANSWER_LEN || CYRF_ReadRegister(CYRF_09_RX_COUNT) != ANSWER_LEN)
        return 0;
    CYRF_ReadDataPacket(rx);
    return rx[0] == 0x03 && memcmp(rx + 3, cyrfmfg_id, 6) == 0;
}

static u16 j6pro_cb(void)
{
    switch (state) {
    case J6PRO_BIND:
        cyrf_bindinit();
        state = J6PRO_BIND_01;
        [[fallthrough]];
    case J6PRO_BIND_01:
        CYRF_ConfigRFChannel(ANNOUNCE_CHANNEL);
        CYRF_SetTxRxMode(TX_EN);
        CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x25);
        CYRF_WriteDataPacketLen(packet, ANNOUNCE_LEN);
        state = J6PRO_BIND_03_START;
        return ANNOUNCE_US;
    case J6PRO_BIND_03_START:
        wait_tx_done();
        CYRF_ConfigRFChannel(ANSWER_CHANNEL);
        CYRF_SetTxRxMode(RX_EN);
        CYRF_WriteRegister(CYRF_06_RX_CFG, 0x4A);
        CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x83);
        state = J6PRO_BIND_03_CHECK;
        return LISTEN_US;
    case J6PRO_BIND_03_CHECK: {
        // Received apart from the announce, so a wrong answer leaves the
        // announce as it was for the next try.
        u8 rx[PKT_LEN];
        if (!answer_arrived(rx)) {
            state = J6PRO_BIND_01;
            return NO_ANSWER_US;
        }
        memcpy(packet, rx, ANSWER_LEN);
        packet[0] = 0x05;  // the confirm: the answer returned with its own type
        CYRF_ConfigRFChannel(CONFIRM_CHANNEL);
        CYRF_SetTxRxMode(TX_EN);
        state = J6PRO_BIND_05_1;
        return ANSWER_US;
    }
    case J6PRO_BIND_05_1:
    case J6PRO_BIND_05_2:
    case J6PRO_BIND_05_3:
    case J6PRO_BIND_05_4:
    case J6PRO_BIND_05_5:
    case J6PRO_BIND_05_6:
        CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x25);
        CYRF_WriteDataPacketLen(packet, ANSWER_LEN);
        state = (enum PktState)(state + 1);
        return CONFIRM_US;
    case J6PRO_CHANSEL:
        PROTOCOL_SetBindState(0);
        set_radio_channels();
        cyrf_datainit();
        state = J6PRO_CHAN_1;
        [[fallthrough]];
    case J6PRO_CHAN_1:
        // Once per frame: a changed power setting, then the channels.
        CYRF_SetPower((u8)Model.tx_power);
        build_data_packet();
        [[fallthrough]];
    case J6PRO_CHAN_2:
    case J6PRO_CHAN_3:
    case J6PRO_CHAN_4:
        CYRF_ConfigRFChannel(radio_ch[state - J6PRO_CHAN_1]);
        CYRF_SetTxRxMode(TX_EN);
        CYRF_WriteDataPacket(packet);
        if (state == J6PRO_CHAN_4) {
            state = J6PRO_CHAN_1;
            return FRAME_END_US;
        }
        state = (enum PktState)(state + 1);
        return PACKET_US;
    default:
        return 0;
    }
}

u16 J6PRO_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static void initialize(int bind)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    num_channels = USED_SLOTS;
    if (bind) {
        state = J6PRO_BIND;
        PROTOCOL_SetBindState(0xFFFFFFFF);  // until a receiver answers
    } else {
        state = J6PRO_CHANSEL;
    }
    armed_cb = j6pro_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, j6pro_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* J6PRO_Cmds(enum ProtoCmds cmd)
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
    case PROTOCMD_NUMCHAN:
        return result(12);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(6);
    case PROTOCMD_TELEMETRYSTATE:
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
