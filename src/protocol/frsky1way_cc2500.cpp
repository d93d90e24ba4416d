// FrSky one-way (V8) receivers over the CC2500: four channels on a
// pseudo-random hop sequence, each packet closed by a CRC-8 seeded from
// the transmitter ID, a packet every 9 ms.
#include "protocol/frsky1way_cc2500.h"

#include <cstdint>

#include "config/model.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

#define FIRST_DELAY_US 10000
#define BIND_DELAY_US 53460
#define DATA_DELAY_US 9006

#define PKT_LEN 15  // the length byte 0x0E, 13 bytes, the check byte
#define BIND_PACKETS 200
#define NUM_HOPS 50

// Data states 201..205: byte 5 of the packet says which of the five it is.
enum {
    STATE_BIND_END = 200,
    STATE_DATA1 = 201,
    STATE_DATA5 = 205,
};

// A channel in a packet: 2248 at the centre, 1536 for 100 %, in 16 bits
// (clamped: below -146 % the value would wrap to the top of the field).
#define CHAN_CENTER 2248
#define CHAN_SCALE 1536
#define CHAN_FIELD_MAX 0xFFFF
#define NUM_PKT_CHANNELS 4

// Fine and coarse frequency trim; the one-way protocol does not offer
// them, but reads them from the model's option values.
enum { OPT_FINE, OPT_COURSE };

// The chip set-up where it differs from the two-way protocol's.
static const struct frsky_radio radio = {
    .pktlen = 0xFF,
    .patable = 0xFE,
    .freq1 = 0x58,
    .mdmcfg3 = 0x10,
    .mdmcfg2 = 0x93,
    .deviatn = 0x41,
    .freq0_offset = -99,
    .opt_fine = OPT_FINE,
    .opt_course = OPT_COURSE,
};

// Used by the timer callback only; a start stops the timer before it
// sets them.
static u8 packet[16];
static u32 state;
static u32 seed;      // the hop generator
static u32 fixed_id;  // 16 bits used
static u8 crc;        // initial value of every data packet's check byte
static struct frsky_trim trim;
static u8 armed;      // a start has set up the state the callback reads

// CRC-8, polynomial 0x07, most significant bit first, no final XOR.
static u8 crc8(u8 init, const u8* data, int len)
{
    u8 result = init;
    for (int i = 0; i < len; i++) {
        result ^= data[i];
        for (int b = 0; b < 8; b++)
            result = (u8)(result & 0x80 ? (result << 1) ^ 0x07 : result << 1);
    }
    return result;
}

static u8 bit_reverse(u8 v)
{
    u8 r = 0;
    for (int i = 0; i < 8; i++)
        if (v & (1 << i))
            r |= (u8)(0x80 >> i);
    return r;
}

// The same CRC reflected: least significant bit first, 0x83 being 0x07
// with a carry bit, reversed.
static u8 crc8_le(u8 init, const u8* data, int len)
{
    u8 result = bit_reverse(init);
    for (int i = 0; i < len; i++) {
        result ^= data[i];
        for (int b = 0; b < 8; b++)
            result = (u8)(result & 1 ? (result >> 1) ^ 0x83 : result >> 1);
    }
    return result;
}

// The next hop index, 0..49; the chip channel is index * 5 + 6.
static u8 calc_channel(void)
{
    seed = seed * 0xAA % 0x7673;
    return (u8)((seed & 0xFF) % NUM_HOPS);
}

static void build_bind_packet(void)
{
    const int idx = FRSKY_BindPacketHead(packet, 0x0E, fixed_id, state);
    for (int i = 0; i < 5; i++)
        packet[6 + i] = (u8)(idx * 5 + 6 + 5 * i);
    packet[11] = 0;
    packet[12] = 0;
    packet[13] = 0;
    packet[14] = crc8(0x93, packet, 14);
}

static void build_data_packet(void)
{
    packet[0] = 0x0E;
    packet[1] = (u8)fixed_id;
    packet[2] = (u8)(fixed_id >> 8);
    packet[3] = (u8)seed;
    packet[4] = (u8)(seed >> 8);
    if (state == STATE_DATA1 || state == STATE_DATA1 + 2)
        packet[5] = 0x0F;
    else if (state == STATE_DATA1 + 1 || state == STATE_DATA1 + 3)
        packet[5] = 0xF0;
    else
        packet[5] = 0x00;
    for (int i = 0; i < NUM_PKT_CHANNELS; i++) {
        const u16 value = FRSKY_ChannelValue(i, CHAN_CENTER, CHAN_SCALE, CHAN_FIELD_MAX);
        packet[6 + 2 * i] = (u8)value;
        packet[7 + 2 * i] = (u8)(value >> 8);
    }
    packet[14] = crc8(crc, packet, 14);
}

static u16 frsky1way_cb(void)
{
    if (state < STATE_BIND_END) {
        build_bind_packet();
        FRSKY_SendBindPacket(packet, PKT_LEN);
        state++;
        return BIND_DELAY_US;
    }
    if (state == STATE_BIND_END) {
        state = STATE_DATA1;
        PROTOCOL_SetBindState(0);
    }
    const u8 hop = calc_channel();
    CC2500_Strobe(CC2500_SIDLE);
    FRSKY_SetFrequency(&radio, &trim);
    CC2500_WriteReg(CC2500_0A_CHANNR, (u8)(hop * 5 + 6));
    build_data_packet();
    if (state == STATE_DATA5) {
        CC2500_SetPower(Model.tx_power);  // a changed power, once per round
        state = STATE_DATA1;
    } else {
        state++;
    }
    CC2500_WriteData(packet, PKT_LEN);
    return DATA_DELAY_US;
}

u16 FRSKY1WAY_RunCallback(void) { return armed ? frsky1way_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

static void initialize(int bind)
{
    CLOCK_StopTimer();
    FRSKY_TrimFromOptions(&radio, &trim);
    fixed_id = FRSKY_TxId() & 0xFFFF;
    const u8 id_bytes[2] = {(u8)(fixed_id >> 8), (u8)fixed_id};
    crc = crc8_le(0x6B, id_bytes, 2);
    tfp_printf("%04x - %02x\n", (unsigned)fixed_id, crc);
    CC2500_Reset();
    FRSKY_InitChip(&radio, &trim, 0x43);
    seed = 1;
    if (bind) {
        PROTOCOL_SetBindState(0xFFFFFFFF);
        state = 0;
    } else {
        state = STATE_DATA1;
    }
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, frsky1way_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* FRSKY1WAY_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT: initialize(0); return result(0);
    case PROTOCMD_BIND: initialize(1); return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(CC2500_Reset() ? 1 : -1);
    case PROTOCMD_NUMCHAN: return result(8);
    case PROTOCMD_DEFAULT_NUMCHAN: return result(4);
    case PROTOCMD_CURRENT_ID: return result((intptr_t)Model.fixed_id);
    case PROTOCMD_GETOPTIONS: return nullptr;
    case PROTOCMD_TELEMETRYSTATE: return result(PROTO_TELEM_UNSUPPORTED);
    default: return result(0);
    }
}
