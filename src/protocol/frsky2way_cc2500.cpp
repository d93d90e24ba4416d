// FrSky two-way receivers over the CC2500: eight channels on a fixed
// 47-channel hop table, three data packets and one receive window in
// every 36 ms cycle, the receiver's analogue voltages and sensor-hub
// stream decoded as telemetry.
#include "protocol/frsky2way_cc2500.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "protocol/frsky_common.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "target.h"
#include "telemetry.h"

#define FIRST_DELAY_US 10000
#define BIND_DELAY_US 9000
#define DATA_DELAY_US 9000
#define LAST_DATA_DELAY_US 7500  // the third data packet, before the receive window
#define RX_SETUP_DELAY_US 1300
#define RX_WINDOW_US 9200

#define DATA_PKT_LEN 18
#define NUM_HOPS 47
#define COUNTER_WRAP 188  // the packet counter runs 0..187, four rounds of the table

// The cycle: bind packets in states 0..999, then data in 1001..1003, the
// switch to receive in 1004 and the receive window in 1005.
enum {
    STATE_BIND_END = 1000,
    STATE_DATA1 = 1001,
    STATE_DATA2 = 1002,
    STATE_DATA3 = 1003,
    STATE_RX_SETUP = 1004,
    STATE_RX = 1005,
};

// A channel in a packet: 2250 at the centre, 600 for 100 %, in 12 bits.
#define CHAN_CENTER 2250
#define CHAN_SCALE 600
#define CHAN_FIELD_MAX 0x0FFF

// The made-up packet of the desktop: length byte, ID, two voltages, 29
// hub frames of four bytes and the closing frame mark.
#define SYNTH_PKT_LEN 125
#define SYNTH_FRAMES 29
#define HUB_MARK 0x5E

static const char* frsky_opts[] = {
    "Telemetry", "On", "Off", nullptr,
    "Freq-Fine", "-127", "127", nullptr,
    "Freq-Course", "-127", "127", nullptr,
    nullptr,
};
enum { OPT_TELEMETRY, OPT_FINE, OPT_COURSE };
enum { TELEMETRY_ON = 0 };

// The chip set-up where it differs from the one-way protocol's.
static const struct frsky_radio radio = {
    .pktlen = 0x19,
    .patable = 0xFF,
    .freq1 = 0x76,
    .mdmcfg3 = 0x39,
    .mdmcfg2 = 0x11,
    .deviatn = 0x42,
    .freq0_offset = 0x27,
    .opt_fine = OPT_FINE,
    .opt_course = OPT_COURSE,
};

// Used by the timer callback only; a start stops the timer before it
// sets them.
static u8 packet[FRSKY2WAY_PKT_LEN];  // sent, and the receive buffer
static u8 synth_packet[SYNTH_PKT_LEN];
static u32 state;
static u8 counter;  // 0..187, sent in every data packet
static u32 fixed_id;
static struct frsky_trim trim;
static u8 armed;  // a start has set up the state the callback reads

static u8 get_chan_num(int idx)
{
    if (idx > NUM_HOPS)
        return 0;
    u8 ch = (u8)(idx * 30 % 235);
    if (idx == 3 || idx == 23 || idx == 47)
        ch++;
    return ch;
}

static void frsky2way_init(int bind)
{
    FRSKY_InitChip(&radio, &trim, bind ? 0x43 : 0x03);
    // Bind packets go to the address every receiver listens on.
    CC2500_WriteReg(CC2500_09_ADDR, bind ? 0x03 : (u8)fixed_id);
    CC2500_WriteReg(CC2500_07_PKTCTRL1, 0x04);
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_0A_CHANNR, 0x00);
    CC2500_WriteReg(CC2500_23_FSCAL3, 0x89);
    CC2500_Strobe(CC2500_SFRX);
}

static void build_bind_packet(void)
{
    const int idx = FRSKY_BindPacketHead(packet, 0x11, fixed_id, state);
    for (int i = 0; i < 5; i++)
        packet[6 + i] = get_chan_num(idx + i);
    memset(packet + 11, 0, 6);
    packet[17] = 0x01;
}

static void build_data_packet(void)
{
    packet[0] = 0x11;
    packet[1] = (u8)fixed_id;
    packet[2] = (u8)(fixed_id >> 8);
    packet[3] = counter;
    packet[4] = 0x00;
    packet[5] = 0x01;
    // Two groups of four: the low bytes, then the high nibbles in pairs.
    for (int group = 0; group < 2; group++) {
        u8* p = packet + 6 + group * 6;
        u16 v[4];
        for (int i = 0; i < 4; i++) {
            v[i] = FRSKY_ChannelValue(group * 4 + i, CHAN_CENTER, CHAN_SCALE, CHAN_FIELD_MAX);
            p[i] = (u8)v[i];
        }
        p[4] = (u8)(((v[0] >> 8) & 0x0F) | ((v[1] >> 4) & 0xF0));
        p[5] = (u8)(((v[2] >> 8) & 0x0F) | ((v[3] >> 4) & 0xF0));
    }
}

// ---- Telemetry decoding -------------------------------------------------------

// Sums and products of hub values are taken modulo 2^32, as the fields
// wrap; a stream of nonsense frames can then never overflow them.
static s32 add_wrapped(s32 a, u32 b) { return (s32)((u32)a + b); }
static s32 negated(s32 a) { return (s32)(0u - (u32)a); }

// ddmm as a number: degrees and minutes in thousandths of an arc-second.
static s32 gps_degrees_minutes(u16 v) { return (s32)((u32)(v / 100) * 3600000u + (u32)(v % 100) * 60000u); }

static void decode_hub_frame(u8 id, u8 lo, u8 hi)
{
    const u16 v = (u16)(lo | hi << 8);
    struct telem_frsky* f = &Telemetry.p.frsky;
    struct gps* gps = &Telemetry.gps;
    switch (id) {
    case 0x01: gps->altitude = (s16)v * 1000; break;
    case 0x09:
        gps->altitude = add_wrapped(gps->altitude, v * 10u);
        TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        break;
    case 0x02:
        f->temp[0] = (s16)v;
        TELEMETRY_SetUpdated(TELEM_FRSKY_TEMP1);
        break;
    case 0x05:
        f->temp[1] = (s16)v;
        TELEMETRY_SetUpdated(TELEM_FRSKY_TEMP2);
        break;
    case 0x03: {
        // Held at the field's top rather than wrapped to a low speed.
        const u32 rpm = v * 60u;
        f->rpm = (u16)(rpm > 0xFFFF ? 0xFFFF : rpm);
        TELEMETRY_SetUpdated(TELEM_FRSKY_RPM);
        break;
    }
    case 0x06:
        f->volt[2] = v;
        TELEMETRY_SetUpdated(TELEM_FRSKY_VOLT3);
        break;
    case 0x10: f->altitude = (s16)v * 1000; break;
    case 0x21: f->altitude = add_wrapped(f->altitude, v * 10u); break;
    case 0x11: gps->velocity = (s32)v * 100; break;
    case 0x19:  // knots to mm/s
        gps->velocity = (s32)(((s64)gps->velocity + v) * 514 / 100);
        TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        break;
    case 0x12: gps->longitude = gps_degrees_minutes(v); break;
    case 0x1A: gps->longitude = add_wrapped(gps->longitude, v * 6u); break;
    case 0x22:
        if (v == 'W')
            gps->longitude = negated(gps->longitude);
        TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        break;
    case 0x13: gps->latitude = gps_degrees_minutes(v); break;
    case 0x1B: gps->latitude = add_wrapped(gps->latitude, v * 6u); break;
    case 0x23:
        if (v == 'S')
            gps->latitude = negated(gps->latitude);
        TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        break;
    case 0x15:  // day, month
        gps->time = (u32)(lo & 0x1F) << 17 | (u32)(hi & 0x0F) << 22;
        break;
    case 0x16:  // year
        gps->time |= (u32)(v & 0x3F) << 26;
        break;
    case 0x17:  // hour, minute
        gps->time |= (u32)(lo & 0x1F) << 12 | (u32)(hi & 0x3F) << 6;
        break;
    case 0x18:  // second
        gps->time |= v & 0x3Fu;
        TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        break;
    default: break;
    }
}

int FRSKY2WAY_ParseTelemetry(const u8* pkt, int len, u32 id)
{
    // Bytes 3 and 4 are the voltages; a shorter packet has none to give.
    if (len < 5 || pkt[1] != (u8)id || pkt[2] != (u8)(id >> 8) || len != pkt[0] + 3)
        return 0;
    Telemetry.p.frsky.volt[0] = (u16)(pkt[3] * 52 / 100);
    Telemetry.p.frsky.volt[1] = (u16)(pkt[4] * 132 / 1000);
    TELEMETRY_SetUpdated(TELEM_FRSKY_VOLT1);
    TELEMETRY_SetUpdated(TELEM_FRSKY_VOLT2);
    // A frame is marker, ID, two value bytes, and the next frame's marker.
    for (int i = 6; i < len - 6; i++)
        if (pkt[i] == HUB_MARK && pkt[i + 4] == HUB_MARK)
            decode_hub_frame(pkt[i + 1], pkt[i + 2], pkt[i + 3]);
    return 1;
}

// A packet the receiver might have sent, with a value for every hub item,
// so the telemetry pages show moving values on a bus where nothing is
// ever received. Bytes past the last frame's closing marker stay 0.
static void make_synthetic_telemetry(void)
{
    static const u8 hub_ids[SYNTH_FRAMES] = {36, 37, 38, 16, 33, 2,  5,  6,  40, 58, 59, 3,  20, 28, 19,
                                             27, 35, 18, 26, 34, 17, 25, 1, 9,  4,  21, 22, 23, 24};
    // Four random bytes from each number the generator gives, so a window
    // costs 8 of them rather than 31.
    u32 random = 0;
    int random_left = 0;
    auto random_byte = [&]() -> u8 {
        if (random_left == 0) {
            random = rand32();
            random_left = 4;
        }
        random_left--;
        return (u8)(random >> (8 * random_left));
    };
    synth_packet[0] = SYNTH_PKT_LEN - 3;
    synth_packet[1] = (u8)fixed_id;
    synth_packet[2] = (u8)(fixed_id >> 8);
    synth_packet[3] = random_byte();
    synth_packet[4] = random_byte();
    for (int i = 0; i < SYNTH_FRAMES; i++) {
        u8* frame = synth_packet + 5 + 4 * i;
        frame[0] = HUB_MARK;
        frame[1] = hub_ids[i];
        frame[2] = random_byte();
        frame[3] = 0x00;
    }
    synth_packet[5 + 4 * SYNTH_FRAMES] = HUB_MARK;
}

// The end of the receive window: what the chip holds, else a made-up
// packet, never both, so a received packet is not overwritten.
static void read_telemetry(void)
{
    const u8 len = CC2500_ReadReg(CC2500_3B_RXBYTES);
    int taken = 0;
    if (len >= 1 && len < FRSKY2WAY_PKT_LEN) {
        CC2500_ReadData(packet, len);
        taken = FRSKY2WAY_ParseTelemetry(packet, len, fixed_id);
    }
    if (!taken) {
        make_synthetic_telemetry();
        FRSKY2WAY_ParseTelemetry(synth_packet, SYNTH_PKT_LEN, fixed_id);
    }
}

static u16 frsky2way_cb(void)
{
    if (state < STATE_BIND_END) {
        build_bind_packet();
        FRSKY_SendBindPacket(packet, (u8)(packet[0] + 1));
        state++;
        return BIND_DELAY_US;
    }
    if (state == STATE_BIND_END) {
        state = STATE_DATA2;
        PROTOCOL_SetBindState(0);
        frsky2way_init(0);
        counter = 0;
    } else if (state == STATE_RX) {
        CC2500_Strobe(CC2500_SRX);
        state = STATE_DATA1;
        return RX_WINDOW_US;
    }
    counter = (u8)((counter + 1) % COUNTER_WRAP);
    if (state == STATE_RX_SETUP) {
        CC2500_SetTxRxMode(RX_EN);
        CC2500_Strobe(CC2500_SIDLE);
        CC2500_WriteReg(CC2500_0A_CHANNR, get_chan_num(counter % NUM_HOPS));
        CC2500_WriteReg(CC2500_23_FSCAL3, 0x89);
        state = STATE_RX;
        return RX_SETUP_DELAY_US;
    }
    if (state == STATE_DATA1) {
        read_telemetry();
        CC2500_SetTxRxMode(TX_EN);
        CC2500_SetPower(Model.tx_power);
    }
    CC2500_Strobe(CC2500_SIDLE);
    FRSKY_SetFrequency(&radio, &trim);
    CC2500_WriteReg(CC2500_0A_CHANNR, get_chan_num(counter % NUM_HOPS));
    CC2500_WriteReg(CC2500_23_FSCAL3, 0x89);
    CC2500_Strobe(CC2500_SFRX);
    build_data_packet();
    CC2500_WriteData(packet, DATA_PKT_LEN);
    state++;
    return state == STATE_RX_SETUP ? LAST_DATA_DELAY_US : DATA_DELAY_US;
}

u16 FRSKY2WAY_RunCallback(void) { return armed ? frsky2way_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

static void initialize(int bind)
{
    CLOCK_StopTimer();
    FRSKY_TrimFromOptions(&radio, &trim);
    fixed_id = FRSKY_TxId();
    CC2500_Reset();
    frsky2way_init(bind);
    // A restart begins the counter again, as a power-on start does.
    counter = 0;
    if (bind) {
        PROTOCOL_SetBindState(0xFFFFFFFF);
        state = 0;
    } else {
        state = STATE_DATA2;
    }
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, frsky2way_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* FRSKY2WAY_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT: initialize(0); return result(0);
    case PROTOCMD_BIND: initialize(1); return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(CC2500_Reset() ? 1 : -1);
    case PROTOCMD_NUMCHAN: return result(8);
    case PROTOCMD_DEFAULT_NUMCHAN: return result(8);
    case PROTOCMD_CURRENT_ID: return result((intptr_t)Model.fixed_id);
    case PROTOCMD_GETOPTIONS: return frsky_opts;
    case PROTOCMD_TELEMETRYSTATE:
        return result(Model.proto_opts[OPT_TELEMETRY] == TELEMETRY_ON ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
    default: return result(0);
    }
}
