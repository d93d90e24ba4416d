// DEVO receivers over the CYRF6936: up to 12 channels in groups of four,
// three hopping channels picked as the quietest at start, binding with an
// ID derived from the chip or with the model's fixed ID, a failsafe beacon
// every tenth packet, and telemetry heard between packets.
#include "protocol/devo_cyrf6936.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "target.h"
#include "telemetry.h"

// Packet period 2400 us: the transmit, then the wait for its completion.
#define FIRST_DELAY_US 2400
#define TX_WAIT_US 1200
#define TELEM_TX_WAIT_US 900
#define RX_STEP_US 100
#define RX_WINDOW_US 1500
// Status reads before a transmit counts as never completed.
#define NUM_WAIT_LOOPS 21
#define BIND_PACKETS 4
#define BIND_TIME_MS 12000
#define NUM_HOP_CHANNELS 3
#define PACKETS_PER_CHANNEL 4
// Full scale of a channel in a packet (a channel at 100 %).
#define DEVO_CHAN_MAX 1600
#define CHAN_FULL_SCALE 10000

enum PktState {
    DEVO_BIND = 0,
    DEVO_BIND_SENDCH,
    DEVO_BOUND,
    DEVO_BOUND_1,
    DEVO_BOUND_2,
    DEVO_BOUND_3,
    DEVO_BOUND_4,
    DEVO_BOUND_5,
    DEVO_BOUND_6,
    DEVO_BOUND_7,
    DEVO_BOUND_8,
    DEVO_BOUND_9,
    DEVO_BOUND_10,
};

// Receive window steps of the telemetry callback: 1 after the transmit,
// 2..15 listening, 16 back to transmit.
enum {
    TXSTATE_SEND = 0,
    TXSTATE_SENT = 1,
    TXSTATE_LAST = 15,
    TXSTATE_END = 16,
};

static const char* devo_opts[] = {
    "Telemetry", "On", "Off", nullptr,
    nullptr,
};
enum { TELEMETRY_ON = 0 };

// Start-of-packet codes; row 0 while binding, a row chosen from the
// manufacturer ID once bound.
static const u8 sopcodes[10][8] = {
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
};

// Everything below is used by the timer callback only, except where said.
static enum PktState state;
static u8 txState;
static u8 packet[DEVO_PKT_LEN];  // the packet being sent, also the receive buffer
static u8 radio_ch[NUM_HOP_CHANNELS + 2];  // the hopping channels, then the first two again
static u8* radio_ch_ptr;  // current channel, one of the first three entries
static u8 pkt_num;        // next packet on the current channel, 0..3
static u8 cyrfmfg_id[6];
static u8 num_channels;   // 4, 8 or 12
static u8 ch_idx;         // group of four channels the next data packet carries
static u8 failsafe_pkt;   // half of the failsafe values the next beacon carries
// Also written by PROTOCMD_BIND on the main thread while the timer runs;
// the callback reads them only when it builds a packet.
static std::atomic<u32> fixed_id;
static std::atomic<s16> bind_counter;  // bind packets still to send; the callback counts down
static std::atomic<u8> use_fixed_id;
static u16 (*armed_cb)(void);  // the callback the last start gave the timer

static u8 tx_cfg(void) { return (u8)(0x08 | (Model.tx_power & 0x07)); }

static void cyrf_init(void)
{
    CYRF_WriteRegister(CYRF_1D_MODE_OVERRIDE, 0x38);
    CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    CYRF_WriteRegister(CYRF_06_RX_CFG, 0x4A);
    CYRF_WriteRegister(CYRF_0B_PWR_CTRL, 0x00);
    CYRF_WriteRegister(CYRF_10_FRAMING_CFG, 0xA4);
    CYRF_WriteRegister(CYRF_11_DATA32_THOLD, 0x05);
    CYRF_WriteRegister(CYRF_12_DATA64_THOLD, 0x0E);
    CYRF_WriteRegister(CYRF_1B_TX_OFFSET_LSB, 0x55);
    CYRF_WriteRegister(CYRF_1C_TX_OFFSET_MSB, 0x05);
    CYRF_WriteRegister(CYRF_32_AUTO_CAL_TIME, 0x3C);
    CYRF_WriteRegister(CYRF_35_AUTOCAL_OFFSET, 0x14);
    CYRF_WriteRegister(CYRF_39_ANALOG_CTRL, 0x01);
    CYRF_WriteRegister(CYRF_1E_RX_OVERRIDE, 0x10);
    CYRF_WriteRegister(CYRF_1F_TX_OVERRIDE, 0x00);
    CYRF_WriteRegister(CYRF_01_TX_LENGTH, 0x10);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x10);
    CYRF_WriteRegister(CYRF_27_CLK_OVERRIDE, 0x02);
    CYRF_WriteRegister(CYRF_28_CLK_EN, 0x02);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x28);
}

static void set_radio_channels(void)
{
    CYRF_FindBestChannels(radio_ch, NUM_HOP_CHANNELS, 4, 4, 80);
    tfp_printf("Radio Channels: %02x %02x %02x\n", radio_ch[0], radio_ch[1], radio_ch[2]);
    // Copies, so the two channels after any current one are the next entries.
    radio_ch[3] = radio_ch[0];
    radio_ch[4] = radio_ch[1];
}

static void cyrf_set_bound_sop_code(void)
{
    u8 seed = (u8)(cyrfmfg_id[0] + (cyrfmfg_id[1] >> 6) + cyrfmfg_id[2]);
    if (seed == 0)
        seed = 1;
    u8 row = (u8)((u8)(cyrfmfg_id[0] * 4 + cyrfmfg_id[1] + cyrfmfg_id[2]) % 10);
    CYRF_SetTxRxMode(TX_EN);
    CYRF_ConfigCRCSeed((u16)(seed * 0x0101));
    CYRF_ConfigSOPCode(sopcodes[row]);
    CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
}

// Bytes 10..15, common to every packet sent.
static void add_pkt_suffix(void)
{
    u8 bind_state = 0x00;
    if (use_fixed_id.load(std::memory_order_relaxed))
        bind_state = bind_counter.load(std::memory_order_relaxed) > 0 ? 0xC0 : 0x80;
    u32 id = fixed_id.load(std::memory_order_relaxed);
    packet[10] = (u8)(bind_state | (PACKETS_PER_CHANNEL - 1 - pkt_num));
    packet[11] = radio_ch_ptr[1];
    packet[12] = radio_ch_ptr[2];
    packet[13] = (u8)id;
    packet[14] = (u8)(id >> 8);
    packet[15] = (u8)(id >> 16);
}

static void build_bind_pkt(void)
{
    s16 counter = bind_counter.load(std::memory_order_relaxed);
    packet[0] = (u8)((num_channels << 4) | 0x0A);
    packet[1] = (u8)counter;
    packet[2] = (u8)((u16)counter >> 8);
    packet[3] = radio_ch_ptr[0];
    packet[4] = radio_ch_ptr[1];
    packet[5] = radio_ch_ptr[2];
    memcpy(packet + 6, cyrfmfg_id, 4);
    add_pkt_suffix();
    packet[13] ^= cyrfmfg_id[0];
    packet[14] ^= cyrfmfg_id[1];
    packet[15] ^= cyrfmfg_id[2];
}

static void build_data_pkt(void)
{
    packet[0] = (u8)((num_channels << 4) | (0x0B + ch_idx));
    u8 sign = 0x0B;
    for (int i = 0; i < 4; i++) {
        s32 value = (s32)Channels[ch_idx * 4 + i] * DEVO_CHAN_MAX / CHAN_FULL_SCALE;
        if (value < 0) {
            value = -value;
            sign |= (u8)(1 << (7 - i));
        }
        packet[2 * i + 1] = (u8)value;
        packet[2 * i + 2] = (u8)(value >> 8);
    }
    packet[9] = sign;
    ch_idx++;
    if (ch_idx * 4 >= num_channels)
        ch_idx = 0;
    add_pkt_suffix();
}

// upper 0: failsafe values of channels 1..8; 1: of channels 9..12, where
// bytes 5..8 keep what the previous packet left in them.
static void build_beacon_pkt(int upper)
{
    packet[0] = (u8)((num_channels << 4) | (upper ? 0x08 : 0x07));
    const int offset = upper ? 8 : 0;
    const int count = upper ? 4 : 8;
    u8 enabled = 0;
    for (int i = 0; i < count; i++) {
        const int c = offset + i;
        if (c < Model.num_channels && (Model.limits[c].flags & CH_FAILSAFE_EN)) {
            packet[i + 1] = (u8)Model.limits[c].failsafe;
            enabled |= (u8)(0x80 >> i);
        } else {
            packet[i + 1] = 0;
        }
    }
    packet[9] = enabled;
    add_pkt_suffix();
}

// Also descrambles: the same XOR undoes it.
static void scramble(u8* pkt, const u8* mfg_id)
{
    for (int i = 1; i < DEVO_PKT_LEN; i++)
        pkt[i] ^= mfg_id[(i - 1) % 4];
}

static void DEVO_BuildPacket(void)
{
    switch (state) {
    case DEVO_BIND:
        bind_counter.fetch_sub(1, std::memory_order_relaxed);
        build_bind_pkt();
        state = DEVO_BIND_SENDCH;
        break;
    case DEVO_BIND_SENDCH:
        bind_counter.fetch_sub(1, std::memory_order_relaxed);
        build_data_pkt();
        scramble(packet, cyrfmfg_id);
        if (bind_counter.load(std::memory_order_relaxed) <= 0) {
            state = DEVO_BOUND;
            PROTOCOL_SetBindState(0);
        } else {
            state = DEVO_BIND;
        }
        break;
    case DEVO_BOUND_10:
        build_beacon_pkt(num_channels > 8 ? failsafe_pkt : 0);
        failsafe_pkt = failsafe_pkt ? 0 : 1;
        scramble(packet, cyrfmfg_id);
        state = DEVO_BOUND_1;
        break;
    default:  // DEVO_BOUND .. DEVO_BOUND_9
        build_data_pkt();
        scramble(packet, cyrfmfg_id);
        state = (enum PktState)(state + 1);
        // A bind requested while bound lasts for the next few data packets.
        if (bind_counter.load(std::memory_order_relaxed) > 0) {
            if (bind_counter.fetch_sub(1, std::memory_order_relaxed) == 1)
                PROTOCOL_SetBindState(0);
        }
        break;
    }
    pkt_num++;
    if (pkt_num == PACKETS_PER_CHANNEL)
        pkt_num = 0;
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

static void hop(void)
{
    // Each new channel also picks up a changed power setting.
    CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    radio_ch_ptr = radio_ch_ptr == &radio_ch[NUM_HOP_CHANNELS - 1] ? radio_ch : radio_ch_ptr + 1;
    CYRF_ConfigRFChannel(*radio_ch_ptr);
}

// The last bind packet has gone: from now on the receiver listens on the
// bound codes.
static void finish_bind_phase(void)
{
    if (state == DEVO_BOUND) {
        cyrf_set_bound_sop_code();
        state = DEVO_BOUND_3;
    }
}

static u16 devo_cb(void)
{
    if (txState == TXSTATE_SEND) {
        txState = TXSTATE_SENT;
        DEVO_BuildPacket();
        CYRF_WriteDataPacket(packet);
        return TX_WAIT_US;
    }
    txState = TXSTATE_SEND;
    if (!wait_tx_done())
        return TX_WAIT_US;
    finish_bind_phase();
    if (pkt_num == 0)
        hop();
    return TX_WAIT_US;
}

// A packet the receiver might have sent, so that the telemetry pages show
// moving values on a bus where nothing is ever received.
static void make_synthetic_telemetry(void)
{
    packet[0] = (u8)(0x30 + rand32() % 7);
    for (int i = 1; i <= 12; i++)
        packet[i] = (u8)rand32();
}

static u16 devo_telemetry_cb(void)
{
    u16 delay = RX_STEP_US;
    if (txState == TXSTATE_SEND) {
        txState = TXSTATE_SENT;
        DEVO_BuildPacket();
        CYRF_WriteDataPacket(packet);
        return TELEM_TX_WAIT_US;
    }
    if (txState == TXSTATE_SENT) {
        if (!wait_tx_done()) {
            delay = RX_WINDOW_US;
            txState = TXSTATE_LAST;
        }
        finish_bind_phase();
        // Listen only between packets on one channel, and not while binding.
        if (pkt_num != 0 && bind_counter.load(std::memory_order_relaxed) <= 0) {
            CYRF_SetTxRxMode(RX_EN);
            CYRF_WriteRegister(CYRF_07_RX_IRQ_STATUS, 0x80);
            CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x80);  // start receiving
        } else {
            delay = RX_WINDOW_US;
            txState = TXSTATE_LAST;
        }
    } else {
        const u32 id = fixed_id.load(std::memory_order_relaxed);
        if ((CYRF_ReadRegister(CYRF_07_RX_IRQ_STATUS) & 0x23) == 0x22) {  // received, no error
            CYRF_ReadDataPacket(packet);
            DEVO_ParseTelemetry(packet, cyrfmfg_id, id);
        } else {
            // Made up only in place of a packet that did not come, so a
            // real one is never overwritten.
            make_synthetic_telemetry();
            DEVO_ParseTelemetry(packet, cyrfmfg_id, id);
            for (int i = 0; i < 3; i++)
                Telemetry.updated[i] = 0xFF;
        }
        // The rest of the window, so the packet period stays the same.
        delay = (u16)((TXSTATE_END - txState) * RX_STEP_US);
        txState = TXSTATE_LAST;
    }
    txState++;
    if (txState == TXSTATE_END) {
        CYRF_SetTxRxMode(TX_EN);
        if (pkt_num == 0)
            hop();
        txState = TXSTATE_SEND;
    }
    return delay;
}

// ---- Telemetry decoding -------------------------------------------------------

static int is_digit(u8 c) { return c >= '0' && c <= '9'; }

// `n` digit characters, most significant first. A byte that is no digit
// counts by its distance from '0'; the sum is kept wide enough that no
// byte sequence can overflow it.
static s64 digits(const u8* p, int n)
{
    s64 value = 0;
    for (int i = 0; i < n; i++)
        value = value * 10 + ((int)p[i] - '0');
    return value;
}

// Degrees, minutes and four digits of fractional minutes, in thousandths
// of an arc-second; the value wraps to 32 bits if the digits are nonsense.
static s32 gps_angle(const u8* deg, int deg_digits, const u8* min, const u8* frac, int negative)
{
    s64 value = digits(deg, deg_digits) * 3600000 + digits(min, 2) * 60000 + digits(frac, 4) * 6;
    return (s32)(negative ? -value : value);
}

// Up to 7 characters of a decimal number; with a point the result is in
// thousandths ("12.34" gives 12340), without one the digits as they are.
// Anything but a digit or the point ends the number.
static s32 decimal_text(const u8* p)
{
    enum { MAX_CHARS = 7 };
    s32 value = 0;
    for (int i = 0; i < MAX_CHARS; i++) {
        if (p[i] == '.') {
            value *= 1000;
            s32 weight = 100;
            for (int j = i + 1; j < MAX_CHARS && weight > 0 && is_digit(p[j]); j++, weight /= 10)
                value += (p[j] - '0') * weight;
            return value;
        }
        if (!is_digit(p[i]))
            break;
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

static u32 two_digits(const u8* p) { return (u32)digits(p, 2); }

int DEVO_ParseTelemetry(u8 pkt[DEVO_PKT_LEN], const u8 mfg_id[6], u32 id)
{
    if ((pkt[0] & 0xF0) != 0x30)
        return 0;
    scramble(pkt, mfg_id);
    if (pkt[13] != (u8)id || pkt[14] != (u8)(id >> 8) || pkt[15] != (u8)(id >> 16))
        return 0;
    struct telem_devo* devo = &Telemetry.p.devo;
    switch (pkt[0]) {
    case 0x30:
        devo->volt[0] = pkt[1];
        devo->volt[1] = pkt[3];
        devo->volt[2] = pkt[5];
        devo->rpm[0] = (u16)(pkt[7] * 120);
        devo->rpm[1] = (u16)(pkt[9] * 120);
        TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
        TELEMETRY_SetUpdated(TELEM_DEVO_VOLT2);
        TELEMETRY_SetUpdated(TELEM_DEVO_VOLT3);
        TELEMETRY_SetUpdated(TELEM_DEVO_RPM1);
        TELEMETRY_SetUpdated(TELEM_DEVO_RPM2);
        break;
    case 0x31:
        // 0xFF: no sensor on that input.
        for (int i = 0; i < 4; i++) {
            devo->temp[i] = (s16)(pkt[1 + i] == 0xFF ? 0 : pkt[1 + i] - 20);
            TELEMETRY_SetUpdated(TELEM_DEVO_TEMP1 + i);
        }
        break;
    case 0x32:  // DDDMM.MMMM then E or W
        Telemetry.gps.longitude = gps_angle(pkt + 1, 3, pkt + 4, pkt + 7, pkt[11] == 'W');
        TELEMETRY_SetUpdated(TELEM_GPS_LONG);
        break;
    case 0x33:  // DDMM.MMMM then N or S
        Telemetry.gps.latitude = gps_angle(pkt + 1, 2, pkt + 3, pkt + 6, pkt[10] == 'S');
        TELEMETRY_SetUpdated(TELEM_GPS_LAT);
        break;
    case 0x34:
        Telemetry.gps.altitude = decimal_text(pkt + 1);
        TELEMETRY_SetUpdated(TELEM_GPS_ALT);
        break;
    case 0x35:
        Telemetry.gps.velocity = decimal_text(pkt + 7);
        TELEMETRY_SetUpdated(TELEM_GPS_SPEED);
        break;
    case 0x36: {  // hhmmssDDMMYY
        const u32 hour = two_digits(pkt + 1), minute = two_digits(pkt + 3), second = two_digits(pkt + 5);
        const u32 day = two_digits(pkt + 7), month = two_digits(pkt + 9), year = two_digits(pkt + 11);
        Telemetry.gps.time = ((year & 0x3F) << 26) | ((month & 0x0F) << 22) | ((day & 0x1F) << 17) |
                             ((hour & 0x1F) << 12) | ((minute & 0x3F) << 6) | (second & 0x3F);
        TELEMETRY_SetUpdated(TELEM_GPS_TIME);
        break;
    }
    default:  // 0x37..0x3F carry nothing decoded here
        break;
    }
    return 1;
}

// ---- Commands -------------------------------------------------------------------

static void initialize(void)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    CYRF_GetMfgData(cyrfmfg_id);
    CYRF_SetTxRxMode(TX_EN);
    CYRF_ConfigCRCSeed(0x0000);
    CYRF_ConfigSOPCode(sopcodes[0]);
    set_radio_channels();
    use_fixed_id = 0;
    failsafe_pkt = 0;
    radio_ch_ptr = radio_ch;

    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DEVO);

    CYRF_ConfigRFChannel(*radio_ch_ptr);
    // 4, 8 or 12: a damaged model's count beyond 12 would read past the
    // channels, and one of 0 would send no group at all.
    u8 count = Model.num_channels;
    if (count < 1)
        count = 1;
    if (count > NUM_OUT_CHANNELS)
        count = NUM_OUT_CHANNELS;
    num_channels = (u8)((count + 3) / 4 * 4);
    pkt_num = 0;
    ch_idx = 0;
    txState = TXSTATE_SEND;

    if (Model.fixed_id) {
        fixed_id = Model.fixed_id;
        use_fixed_id = 1;
        state = DEVO_BOUND_1;
        bind_counter = 0;
        cyrf_set_bound_sop_code();
    } else {
        u32 id = ((u32)(radio_ch[0] ^ cyrfmfg_id[0] ^ cyrfmfg_id[3]) << 16) |
                 ((u32)(radio_ch[1] ^ cyrfmfg_id[1] ^ cyrfmfg_id[4]) << 8) |
                 (u32)(radio_ch[2] ^ cyrfmfg_id[2] ^ cyrfmfg_id[5]);
        fixed_id = id % 1000000;
        bind_counter = BIND_PACKETS;
        state = DEVO_BIND;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    }
    armed_cb = Model.proto_opts[0] == TELEMETRY_ON ? devo_telemetry_cb : devo_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, armed_cb);
}

u16 DEVO_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

// Runs while the timer runs: the bind state is entered before the counter
// is set, so a packet built in between can never end a bind not yet begun.
static void bind(void)
{
    fixed_id = Model.fixed_id;
    use_fixed_id = 1;
    PROTOCOL_SetBindState(BIND_TIME_MS);
    bind_counter = BIND_PACKETS;
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* DEVO_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize();
        return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(CYRF_Reset() ? 1 : -1);
    case PROTOCMD_BIND:
        bind();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(Model.fixed_id ? 0 : 1);
    case PROTOCMD_NUMCHAN:
        return result(12);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(8);
    case PROTOCMD_CURRENT_ID:
        return result((intptr_t)fixed_id.load());
    case PROTOCMD_GETOPTIONS:
        return devo_opts;
    case PROTOCMD_SETOPTIONS:
        // The telemetry choice picks the callback, so it needs a restart.
        PROTOCOL_Init(0);
        return result(0);
    case PROTOCMD_TELEMETRYSTATE:
        return result(Model.proto_opts[0] == TELEMETRY_ON ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
    default:
        return result(0);
    }
}
