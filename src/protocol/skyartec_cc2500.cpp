// Skyartec receivers over the CC2500: seven channels in a 20-byte packet
// every 6 ms, the 32-bit transmitter ID serving as sync word, address and
// radio channel at once. Every start binds: for the first 10000 cycles a
// bind packet takes the place of one data packet in six.
#include "protocol/skyartec_cc2500.h"

#include <cstdint>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

#define FIRST_DELAY_US 10000
#define SLOT_US 3000
#define DATA_PKT_LEN 20
#define BIND_PKT_LEN 12
#define BIND_CYCLES 10000
#define LAST_SLOT 11  // twelve slots: a packet, then an idle strobe, six times
#define NUM_PKT_CHANNELS 7
#define BIND_SYNC 0x7D  // sync word, address and channel of bind packets

// A channel in a packet: 640 at the centre, 640 for 100 %, held to 0..1280.
#define CHAN_CENTER 640
#define CHAN_SCALE 640
#define CHAN_FULL_SCALE 10000
#define CHAN_FIELD_MAX 1280

// Used by the timer callback only; a start stops the timer before it
// sets them.
static u8 packet[DATA_PKT_LEN];
static u32 state;  // 0..11
static u32 fixed_id;
static u32 bind_count;  // cycles that still begin with a bind packet
static u8 armed;        // a start has set up the state the callback reads

void SKYARTEC_WriteRegisters(void)
{
    static const u8 regs[][2] = {
        {CC2500_16_MCSM2, 0x07},    {CC2500_17_MCSM1, 0x30},    {CC2500_1E_WOREVT1, 0x87},
        {CC2500_1F_WOREVT0, 0x6B},  {CC2500_20_WORCTRL, 0xF8},  {CC2500_2A_PTEST, 0x7F},
        {CC2500_2B_AGCTEST, 0x3F},  {CC2500_0B_FSCTRL1, 0x09},  {CC2500_0C_FSCTRL0, 0x00},
        {CC2500_0D_FREQ2, 0x5D},    {CC2500_0E_FREQ1, 0x93},    {CC2500_0F_FREQ0, 0xB1},
        {CC2500_10_MDMCFG4, 0x2D},  {CC2500_11_MDMCFG3, 0x20},  {CC2500_12_MDMCFG2, 0x73},
        {CC2500_13_MDMCFG1, 0x22},  {CC2500_14_MDMCFG0, 0xF8},  {CC2500_0A_CHANNR, 0xCD},
        {CC2500_15_DEVIATN, 0x50},  {CC2500_21_FREND1, 0xB6},   {CC2500_22_FREND0, 0x10},
        {CC2500_18_MCSM0, 0x18},    {CC2500_19_FOCCFG, 0x1D},   {CC2500_1A_BSCFG, 0x1C},
        {CC2500_1B_AGCCTRL2, 0xC7}, {CC2500_1C_AGCCTRL1, 0x00}, {CC2500_1D_AGCCTRL0, 0xB2},
        {CC2500_23_FSCAL3, 0xEA},   {CC2500_24_FSCAL2, 0x0A},   {CC2500_25_FSCAL1, 0x00},
        {CC2500_26_FSCAL0, 0x11},   {CC2500_29_FSTEST, 0x59},   {CC2500_2C_TEST2, 0x88},
        {CC2500_2D_TEST1, 0x31},    {CC2500_2E_TEST0, 0x0B},    {CC2500_07_PKTCTRL1, 0x05},
        {CC2500_08_PKTCTRL0, 0x05}, {CC2500_09_ADDR, 0x43},     {CC2500_06_PKTLEN, 0xFF},
        {CC2500_04_SYNC1, 0x13},    {CC2500_05_SYNC0, 0x18},
    };
    for (const auto& r : regs)
        CC2500_WriteReg(r[0], r[1]);
}

static void skyartec_init(void)
{
    CC2500_Reset();
    SKYARTEC_WriteRegisters();
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(Model.tx_power);
    CC2500_Strobe(CC2500_SFTX);
    CC2500_Strobe(CC2500_SFRX);
    CC2500_Strobe(CC2500_SXOFF);
    CC2500_Strobe(CC2500_SIDLE);
}

// The model's fixed ID, or else the chip's part number and version, mixed
// into a constant. Receivers bind to the result as it stands, so the rule
// for zero bytes stays as it is: each fill goes into the lowest byte, and
// a zero byte above it stays 0.
static u32 make_id(void)
{
    u32 id = 0xB2C54A2F;
    const u32 f = Model.fixed_id;
    if (f) {
        id ^= f + (f << 16);
    } else {
        const u32 p = CC2500_ReadReg(CC2500_30_PARTNUM);
        const u32 v = CC2500_ReadReg(CC2500_31_VERSION);
        id ^= p << 24;
        id ^= v << 16;
        id ^= ((v << 4) | (p >> 4)) << 8;
        id ^= ((p << 4) | (v >> 4)) << 8;
    }
    if ((id & 0xFF000000) == 0)
        id |= 0xB2;
    if ((id & 0x00FF0000) == 0)
        id |= 0xC5;
    if ((id & 0x0000FF00) == 0)
        id |= 0x4A;
    if ((id & 0x000000FF) == 0)
        id |= 0x2F;
    return id;
}

static u16 channel_value(int i)
{
    s32 value = (s32)Channels[i] * CHAN_SCALE / CHAN_FULL_SCALE + CHAN_CENTER;
    if (value < 0)
        value = 0;
    if (value > CHAN_FIELD_MAX)
        value = CHAN_FIELD_MAX;
    return (u16)value;
}

// Bytes 17..19: two XORs and a sum over the channel bytes.
static void add_pkt_suffix(void)
{
    u8 xor_all = 0, xor_first = 0, sum = 0;
    for (int i = 3; i <= 16; i++) {
        xor_all ^= packet[i];
        if (i <= 14)
            xor_first ^= packet[i];
        if (i <= 13 && (i & 1))
            sum = (u8)(sum + packet[i]);
    }
    packet[17] = xor_all;
    packet[18] = xor_first;
    packet[19] = sum;
}

static void send_data_packet(void)
{
    packet[0] = 0x13;
    packet[1] = (u8)(fixed_id >> 16);
    packet[2] = 0x01;
    for (int i = 0; i < NUM_PKT_CHANNELS; i++) {
        const u16 value = channel_value(i);
        packet[3 + 2 * i] = (u8)(value >> 8);
        packet[4 + 2 * i] = (u8)value;
    }
    add_pkt_suffix();
    CC2500_WriteReg(CC2500_04_SYNC1, (u8)fixed_id);
    CC2500_WriteReg(CC2500_05_SYNC0, (u8)(fixed_id >> 8));
    CC2500_WriteReg(CC2500_09_ADDR, (u8)(fixed_id >> 16));
    CC2500_WriteReg(CC2500_0A_CHANNR, (u8)(fixed_id >> 24));
    CC2500_WriteData(packet, DATA_PKT_LEN);
}

static void send_bind_packet(void)
{
    packet[0] = 0x0B;
    packet[1] = 0x7D;
    packet[2] = 0x01;
    packet[3] = 0x01;
    for (int i = 0; i < 4; i++)
        packet[4 + i] = (u8)(fixed_id >> (24 - 8 * i));
    packet[8] = 0x00;
    packet[9] = 0x00;
    packet[10] = (u8)(fixed_id >> 16);
    u8 check = 0;
    for (int i = 3; i <= 10; i++)
        check ^= packet[i];
    packet[11] = check;
    CC2500_WriteReg(CC2500_04_SYNC1, BIND_SYNC);
    CC2500_WriteReg(CC2500_05_SYNC0, BIND_SYNC);
    CC2500_WriteReg(CC2500_09_ADDR, BIND_SYNC);
    CC2500_WriteReg(CC2500_0A_CHANNR, BIND_SYNC);
    CC2500_WriteData(packet, BIND_PKT_LEN);
}

static u16 skyartec_cb(void)
{
    if (state & 1) {
        CC2500_Strobe(CC2500_SIDLE);
        if (state == LAST_SLOT) {
            CC2500_SetPower(Model.tx_power);  // a changed power, once per cycle
            state = 0;
        } else {
            state++;
        }
        return SLOT_US;
    }
    if (state == 0 && bind_count) {
        send_bind_packet();
        bind_count--;
        if (bind_count == 0)
            tfp_printf("Done binding\n");
    } else {
        send_data_packet();
    }
    state++;
    return SLOT_US;
}

u16 SKYARTEC_RunCallback(void) { return armed ? skyartec_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

static void initialize(void)
{
    CLOCK_StopTimer();
    skyartec_init();
    fixed_id = make_id();
    bind_count = BIND_CYCLES;
    state = 0;
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, skyartec_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* SKYARTEC_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND: initialize(); return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(CC2500_Reset() ? 1 : -1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN: return result(7);
    case PROTOCMD_CURRENT_ID: return result((intptr_t)Model.fixed_id);
    case PROTOCMD_TELEMETRYSTATE: return result(PROTO_TELEM_UNSUPPORTED);
    default: return result(0);
    }
}
