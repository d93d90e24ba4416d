// Flysky receivers over the A7105: 8 channels in 21-byte packets, hopping
// over 16 channels in one of 16 fixed orders chosen by the transmitter ID,
// a few bind packets on channel 1 at the start, and an optional flag mode
// for the WLToys V9x9 models, whose switches ride in spare channel bits.
#include "protocol/flysky_a7105.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/a7105_setup.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "target.h"

#define FIRST_DELAY_US 2400
#define PACKET_PERIOD_US 1460
#define BIND_PACKETS 3
#define BIND_TIME_MS 3650
#define BIND_CHANNEL 1
#define NUM_HOPS 16
#define FLYSKY_CHANNELS 8
#define ID_MODULUS 999999
// A channel in a packet: 1497 at the centre, +-497 at +-100 %.
#define CHAN_CENTER 1497
#define CHAN_RANGE 497
#define CHAN_FULL_SCALE 10000

static const char* flysky_opts[] = {
    "WLToys V9x9", "Off", "On", nullptr,
    nullptr,
};
enum { WLTOYS_ON = 1 };

// 0xFF: register left as the reset gave it.
static const u8 A7105_regs[] = {
    0xFF, 0x42, 0x00, 0x14, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x21, 0x05, 0x00, 0x50,
    0x9E, 0x4B, 0x00, 0x02, 0x16, 0x2B, 0x12, 0x00, 0x62, 0x80, 0x80, 0x00, 0x0A, 0x32, 0xC3, 0x0F,
    0x13, 0xC3, 0x00, 0xFF, 0x00, 0x00, 0x3B, 0x00, 0x17, 0x47, 0x80, 0x03, 0x01, 0x45, 0x18, 0x00,
    0x01, 0x0F, 0xFF,
};
static_assert(sizeof(A7105_regs) == A7105_32_FILTER_TEST + 1, "one entry per register 0x00..0x32");

// Hop orders; the transmitter ID picks the row and an offset subtracted
// from every channel of it.
static const u8 tx_channels[16][NUM_HOPS] = {
    {10, 90, 20, 100, 30, 110, 40, 120, 50, 130, 60, 140, 70, 150, 80, 160},
    {160, 80, 150, 70, 140, 60, 130, 50, 120, 40, 110, 30, 100, 20, 90, 10},
    {10, 90, 80, 160, 20, 100, 70, 150, 30, 110, 60, 140, 40, 120, 50, 130},
    {130, 50, 120, 40, 140, 60, 110, 30, 150, 70, 100, 20, 160, 80, 90, 10},
    {40, 120, 10, 90, 80, 160, 20, 100, 30, 110, 60, 140, 50, 130, 70, 150},
    {150, 70, 130, 50, 140, 60, 110, 30, 100, 20, 160, 80, 90, 10, 120, 40},
    {80, 160, 40, 120, 10, 90, 30, 110, 60, 140, 50, 130, 70, 150, 20, 100},
    {100, 20, 150, 70, 130, 50, 140, 60, 110, 30, 90, 10, 120, 40, 160, 80},
    {80, 160, 70, 150, 60, 140, 40, 120, 10, 90, 50, 130, 30, 110, 20, 100},
    {100, 20, 110, 30, 130, 50, 90, 10, 120, 40, 140, 60, 150, 70, 160, 80},
    {70, 150, 60, 140, 80, 160, 40, 120, 10, 90, 30, 110, 50, 130, 20, 100},
    {100, 20, 130, 50, 110, 30, 90, 10, 120, 40, 160, 80, 140, 60, 150, 70},
    {70, 150, 10, 90, 60, 140, 20, 100, 80, 160, 40, 120, 30, 110, 50, 130},
    {130, 50, 110, 30, 120, 40, 160, 80, 100, 20, 140, 60, 90, 10, 150, 70},
    {70, 150, 10, 90, 80, 160, 60, 140, 40, 120, 30, 110, 50, 130, 20, 100},
    {100, 20, 130, 50, 110, 30, 120, 40, 140, 60, 160, 80, 90, 10, 150, 70},
};

// Set by the start on the main thread with the timer stopped; used by the
// timer callback afterwards.
static u32 id;
static u8 chanrow;
static u8 chancol;
static u8 chanoffset;
static u8 packet[FLYSKY_PKT_LEN];
static u16 counter;  // bind packets still to send
static u16 (*armed_cb)(void);

static void flysky_init(void)
{
    A7105_WriteID(0x5475C52A);
    for (unsigned reg = 0; reg < sizeof(A7105_regs); reg++)
        if (A7105_regs[reg] != 0xFF)
            A7105_WriteReg((u8)reg, A7105_regs[reg]);
}

const struct A7105Setup FLYSKY_SETUP = {"Flysky", flysky_init, 1, 2};

static u16 scale_channel(int i)
{
    s32 value = (s32)Channels[i] * CHAN_RANGE / CHAN_FULL_SCALE + CHAN_CENTER;
    return (u16)(value < 0 ? 0 : value);
}

static void build_packet(int bind)
{
    packet[0] = bind ? 0xAA : 0x55;
    packet[1] = (u8)id;
    packet[2] = (u8)(id >> 8);
    packet[3] = (u8)(id >> 16);
    packet[4] = (u8)(id >> 24);
    // The model's channels, zeros after them; a count beyond the packet's
    // eight sends all eight.
    for (int i = 0; i < FLYSKY_CHANNELS; i++) {
        const u16 value = i < Model.num_channels ? scale_channel(i) : 0;
        packet[5 + 2 * i] = (u8)value;
        packet[6 + 2 * i] = (u8)(value >> 8);
    }
    if (Model.proto_opts[0] == WLTOYS_ON) {
        // Channels 5 to 8 become flags in high bytes the receiver leaves unused.
        if (Channels[4] > 0)
            packet[12] |= 0x20;
        if (Channels[5] > 0)
            packet[10] |= 0x40;
        if (Channels[6] > 0)
            packet[10] |= 0x80;
        if (Channels[7] > 0)
            packet[12] |= 0x10;
    }
}

static u16 flysky_cb(void)
{
    if (counter) {
        build_packet(1);
        A7105_WriteData(packet, FLYSKY_PKT_LEN, BIND_CHANNEL);
        counter--;
        if (counter == 0)
            PROTOCOL_SetBindState(0);
        return PACKET_PERIOD_US;
    }
    build_packet(0);
    A7105_WriteData(packet, FLYSKY_PKT_LEN, (u8)(tx_channels[chanrow][chancol] - chanoffset));
    chancol = (u8)((chancol + 1) % NUM_HOPS);
    // Once a round, so a changed power setting takes effect.
    if (chancol == 0)
        A7105_SetPower(Model.tx_power);
    return PACKET_PERIOD_US;
}

u16 FLYSKY_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static void initialize(int bind)
{
    CLOCK_StopTimer();
    armed_cb = nullptr;
    if (!A7105SETUP_Run(&FLYSKY_SETUP))
        return;
    if (Model.fixed_id)
        id = Model.fixed_id;
    else
        id = (Crc(&Model, sizeof(Model)) + Crc(&Transmitter, sizeof(Transmitter))) % ID_MODULUS;
    chanrow = (u8)(id & 0x0F);
    chancol = 0;
    chanoffset = (u8)((id >> 4) & 0x0F);
    if (bind || !Model.fixed_id) {
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        counter = 0;
    }
    armed_cb = flysky_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, flysky_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* FLYSKY_Cmds(enum ProtoCmds cmd)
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
        return result(A7105_Reset() ? 1 : -1);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(Model.fixed_id ? 0 : 1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(FLYSKY_CHANNELS);
    case PROTOCMD_CURRENT_ID:
        return result((intptr_t)id);
    case PROTOCMD_GETOPTIONS:
        return flysky_opts;
    case PROTOCMD_TELEMETRYSTATE:
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
