// Hubsan receivers over the A7105: a handshake binds the model, which
// answers with the radio ID to use; then a 16-byte control packet every
// 10 ms on one channel (every fifth on a shifted one), now and then the
// video transmitter's frequency instead, and the model's battery voltage
// heard between packets.
#include "protocol/hubsan_a7105.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/a7105_setup.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "target.h"
#include "telemetry.h"

#define FIRST_DELAY_US 10000
#define BIND_SEND_US 3000
#define BIND_WAIT_US 4500
#define BIND_ANSWERED_US 500
#define CONFIRM_MISSED_US 15000
#define BOUND_US 28000
#define DATA_SEND_US 3000
#define DATA_LISTEN_US 1000
// Steps of one data packet: the send, then seven listening steps.
#define DATA_STEPS 8
#define TX_DONE_READS 20
#define RX_READS 10
#define HUBSAN_CHANNELS 7
#define DEFAULT_VTX_MHZ 5885
// Packets that carry the default flags; the one after them repeats the
// video frequency.
#define STARTUP_PACKETS 100
// The fifth packet of a round goes out this far above the bound channel.
#define SHIFTED_CHANNEL 0x23
#define CHAN_FULL_SCALE 10000
#define MODE_BUSY 0x01  // A7105_00_MODE: transmit or receive still running

static const char* hubsan4_opts[] = {
    "vTX MHz", "5645", "5945", "5", nullptr,
    "Telemetry", "On", "Off", nullptr,
    nullptr,
};
enum { OPT_VTX_MHZ = 0, OPT_TELEMETRY = 1 };
enum { TELEMETRY_ON = 0 };

// Values of `state`. The bind steps alternate a send (even) with an
// answer (odd); WAITING marks a send whose end is awaited.
enum {
    BIND_1 = 0,
    BIND_2,
    BIND_3,
    BIND_4,
    BIND_5,
    BIND_6,
    BIND_7,
    BIND_8,
    DATA_1,
    DATA_2,
    DATA_3,
    DATA_4,
    DATA_5,
    WAITING = 0x80,
};

// The radio channels a session may use.
static const u8 allowed_ch[] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130};
static const u8 txid[4] = {0xDB, 0x04, 0x26, 0x79};

// Set by the start on the main thread with the timer stopped; used by the
// timer callback afterwards.
static u8 packet[HUBSAN_PKT_LEN];  // the packet being sent, also the receive buffer
static u8 channel;
static u32 sessionid;
static u8 state;
static u8 packet_count;
static u8 txState;
static u8 rfMode;  // A7105_TX or A7105_RX, during the data states
static s16 vtx_freq;  // the video frequency last sent
static u16 (*armed_cb)(void);

static void hubsan_init(void)
{
    A7105_WriteID(0x55201041);
    A7105_WriteReg(A7105_01_MODE_CONTROL, 0x63);
    A7105_WriteReg(A7105_03_FIFOI, 0x0F);
    A7105_WriteReg(A7105_0D_CLOCK, 0x05);
    A7105_WriteReg(A7105_0E_DATA_RATE, 0x04);
    A7105_WriteReg(A7105_15_TX_II, 0x2B);
    A7105_WriteReg(A7105_18_RX, 0x62);
    A7105_WriteReg(A7105_19_RX_GAIN_I, 0x80);
    A7105_WriteReg(A7105_1C_RX_GAIN_IV, 0x0A);
    A7105_WriteReg(A7105_1F_CODE_I, 0x07);
    A7105_WriteReg(A7105_20_CODE_II, 0x17);
    A7105_WriteReg(A7105_29_RX_DEM_TEST_I, 0x47);
}

static const struct A7105Setup hubsan_setup = {"Hubsan4", hubsan_init, 0, 1};

static u8 packet_sum(const u8* pkt, int len)
{
    u8 sum = 0;
    for (int i = 0; i < len; i++)
        sum = (u8)(sum + pkt[i]);
    return sum;
}

// The last byte makes the whole packet sum to 0.
static void update_crc(void) { packet[15] = (u8)(256 - packet_sum(packet, 15)); }

static void build_bind_packet(u8 bind_step)
{
    packet[0] = bind_step;
    packet[1] = channel;
    packet[2] = (u8)(sessionid >> 24);
    packet[3] = (u8)(sessionid >> 16);
    packet[4] = (u8)(sessionid >> 8);
    packet[5] = (u8)sessionid;
    static const u8 bind_magic[5] = {0x08, 0xE4, 0xEA, 0x9E, 0x50};
    memcpy(packet + 6, bind_magic, sizeof(bind_magic));
    memcpy(packet + 11, txid, sizeof(txid));
    update_crc();
}

// 128 at the centre, 0 .. 255 over -100 % .. +100 % (and beyond, limited).
static u8 get_channel(int ch)
{
    s32 value = 128 + 128 * (s32)Channels[ch] / CHAN_FULL_SCALE;
    return (u8)(value < 0 ? 0 : value > 255 ? 255 : value);
}

static void build_data_packet(void)
{
    memset(packet, 0, sizeof(packet));
    const s16 vtx_option = Model.proto_opts[OPT_VTX_MHZ];
    if (vtx_option != vtx_freq || packet_count == STARTUP_PACKETS) {
        vtx_freq = vtx_option;
        packet[0] = 0x40;
        packet[1] = (u8)((u16)vtx_freq >> 8);
        packet[2] = (u8)vtx_freq;
        packet[3] = 0x82;
        packet_count++;
    } else {
        packet[0] = 0x20;
        packet[2] = get_channel(2);  // throttle
    }
    // Rudder and elevator run the other way round on these models.
    packet[4] = (u8)~get_channel(3);
    packet[6] = (u8)~get_channel(1);
    packet[8] = get_channel(0);
    if (packet_count < STARTUP_PACKETS) {
        packet[9] = 0x0E;
        packet_count++;
    } else {
        packet[9] = 0x02;
        if (Channels[4] >= 0)
            packet[9] |= 0x04;
        if (Channels[5] >= 0)
            packet[9] |= 0x08;
        if (Channels[6] > 0)
            packet[9] |= 0x01;
    }
    packet[10] = 0x64;
    memcpy(packet + 11, txid, sizeof(txid));
    update_crc();
}

int HUBSAN_ParseTelemetry(const u8 pkt[HUBSAN_PKT_LEN])
{
    if (pkt[0] != 0xE1 || packet_sum(pkt, HUBSAN_PKT_LEN) != 0)
        return 0;
    Telemetry.p.devo.volt[0] = pkt[13];
    TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
    return 1;
}

// 1 once A7105_00_MODE reports the chip idle within `reads` reads.
static int mode_idle(int reads)
{
    for (int i = 0; i < reads; i++)
        if (!(A7105_ReadReg(A7105_00_MODE) & MODE_BUSY))
            return 1;
    return 0;
}

static u16 send_bind_step(void)
{
    static const u8 bind_steps[4] = {1, 3, 1, 9};
    build_bind_packet(bind_steps[state / 2]);
    A7105_Strobe(A7105_STANDBY);
    A7105_WriteData(packet, HUBSAN_PKT_LEN, channel);
    state |= WAITING;
    return BIND_SEND_US;
}

// Back in transmit mode; 1 when the model's answer is in `packet`.
static int read_answer(void)
{
    A7105_SetTxRxMode(TX_EN);
    if (A7105_ReadReg(A7105_00_MODE) & MODE_BUSY)
        return 0;
    A7105_ReadData(packet, HUBSAN_PKT_LEN);
    return 1;
}

static u16 data_step(void)
{
    u16 delay = DATA_LISTEN_US;
    if (txState == 0) {
        rfMode = A7105_TX;
        if (state == DATA_1)
            A7105_SetPower(Model.tx_power);
        build_data_packet();
        A7105_Strobe(A7105_STANDBY);
        A7105_WriteData(packet, HUBSAN_PKT_LEN, (u8)(state == DATA_5 ? channel + SHIFTED_CHANNEL : channel));
        state = state == DATA_5 ? (u8)DATA_1 : (u8)(state + 1);
        delay = DATA_SEND_US;
    } else if (Model.proto_opts[OPT_TELEMETRY] == TELEMETRY_ON) {
        if (rfMode == A7105_TX && mode_idle(RX_READS)) {
            A7105_SetTxRxMode(RX_EN);
            A7105_Strobe(A7105_RX);
            rfMode = A7105_RX;
        }
        if (rfMode == A7105_RX && mode_idle(RX_READS)) {
            A7105_ReadData(packet, HUBSAN_PKT_LEN);
            HUBSAN_ParseTelemetry(packet);
            A7105_Strobe(A7105_RX);
        }
    }
    txState++;
    if (txState == DATA_STEPS) {
        A7105_SetTxRxMode(TX_EN);
        txState = 0;
    }
    return delay;
}

static u16 hubsan_cb(void)
{
    switch (state) {
    case BIND_1:
    case BIND_3:
    case BIND_5:
    case BIND_7:
        return send_bind_step();
    case BIND_1 | WAITING:
    case BIND_3 | WAITING:
    case BIND_5 | WAITING:
    case BIND_7 | WAITING:
        mode_idle(TX_DONE_READS);  // a send that never ends changes nothing
        A7105_SetTxRxMode(RX_EN);
        A7105_Strobe(A7105_RX);
        state = (u8)((state & ~WAITING) + 1);
        return BIND_WAIT_US;
    case BIND_2:
    case BIND_4:
    case BIND_6:
        if (!read_answer()) {
            state = BIND_1;
            return BIND_WAIT_US;
        }
        state++;
        if (state == BIND_5) {
            // The model's answer names the radio ID of the session.
            A7105_WriteID((u32)packet[2] << 24 | (u32)packet[3] << 16 | (u32)packet[4] << 8 | packet[5]);
        }
        return BIND_ANSWERED_US;
    case BIND_8:
        if (!read_answer() || packet[1] != 9) {
            state = BIND_7;
            return CONFIRM_MISSED_US;
        }
        state = DATA_1;
        A7105_WriteReg(A7105_1F_CODE_I, 0x0F);
        PROTOCOL_SetBindState(0);
        return BOUND_US;
    case DATA_1:
    case DATA_2:
    case DATA_3:
    case DATA_4:
    case DATA_5:
        return data_step();
    default:
        return 0;
    }
}

u16 HUBSAN_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static void default_options(void)
{
    if (Model.proto_opts[OPT_VTX_MHZ] == 0)
        Model.proto_opts[OPT_VTX_MHZ] = DEFAULT_VTX_MHZ;
}

static void initialize(void)
{
    CLOCK_StopTimer();
    armed_cb = nullptr;
    if (!A7105SETUP_Run(&hubsan_setup))
        return;
    sessionid = rand32_r(nullptr, 0);
    channel = allowed_ch[rand32_r(nullptr, 0) % sizeof(allowed_ch)];
    PROTOCOL_SetBindState(0xFFFFFFFF);
    state = BIND_1;
    packet_count = 0;
    // A new session starts with the video frequency and the listening cycle
    // from its beginning.
    vtx_freq = 0;
    txState = 0;
    rfMode = A7105_TX;
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DEVO);
    default_options();
    armed_cb = hubsan_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, hubsan_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* HUBSAN_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        initialize();
        return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(A7105_Reset() ? 1 : -1);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(HUBSAN_CHANNELS);
    case PROTOCMD_CURRENT_ID:
        return result(0);
    case PROTOCMD_GETOPTIONS:
        default_options();
        return hubsan4_opts;
    case PROTOCMD_TELEMETRYSTATE:
        return result(Model.proto_opts[OPT_TELEMETRY] == TELEMETRY_ON ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
    default:
        return result(0);
    }
}
