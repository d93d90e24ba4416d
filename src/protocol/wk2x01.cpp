// WK2801, WK2601 and WK2401 receivers over the CYRF6936: 16-byte packets
// every 2800 us, three quiet channels hopped after every four packets, an
// XOR and a sum byte closing each packet. The WK2801 carries 8 channels
// and a failsafe beacon; the WK2601 4 channels plus pitch, gear and a
// mixing mode; the WK2401 4 channels.
#include "protocol/wk2x01.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "target.h"

// Sends one packet per two calls of wk_cb: the first builds it and writes it to the chip, the
// second waits for the transmit to end, hops when the packet number asks for it and returns the
// rest of the period. build_packet picks the layout by Model.protocol; the WK2801 walks through
// PktState, the other two go by bind_counter alone. Each builder adds the two check bytes last,
// over all the rest. A bind on request reaches the running callback through the atomics fixed_id
// and bind_counter.
#define PACKET_PERIOD_US 2800
#define TX_WAIT_US 1600
#define HOP_WAIT_US (PACKET_PERIOD_US - TX_WAIT_US)
#define NUM_WAIT_LOOPS 21
#define BIND_PACKETS 3
#define BIND_TIME_MS 8344
#define NUM_HOP_CHANNELS 3
#define PACKETS_PER_CHANNEL 4
// Three channels of four packets each, 33.6 ms in all. Being a multiple of 3 as well, it also
// keeps the WK2601's frame sequence unbroken at the wrap.
#define PKT_NUM_MODULUS 12
#define CHAN_FULL_SCALE 10000

namespace {
// The WK2801 sends seven data packets and then a beacon in WK_BOUND_8. build_packet_2801 steps on
// by adding 1, so the values have to stay consecutive.
enum PktState {
    WK_BIND = 0,
    WK_BOUND_1,
    WK_BOUND_2,
    WK_BOUND_3,
    WK_BOUND_4,
    WK_BOUND_5,
    WK_BOUND_6,
    WK_BOUND_7,
    WK_BOUND_8,
};
}  // namespace

static const char* wk2601_opts[] = {
    "Chan mode", "5+1", "Heli", "6+1", nullptr,
    "COL Inv", "Normal", "Inverted", nullptr,
    "COL Limit", "-100", "100", nullptr,
    nullptr,
};
enum { OPT_CHAN_MODE = 0, OPT_COL_INV = 1, OPT_COL_LIMIT = 2 };
enum { WK2601_5PLUS1 = 0, WK2601_HELI = 1, WK2601_6PLUS1 = 2 };

static const u8 sopcodes[8] = {0xDF, 0xB1, 0xC0, 0x49, 0x62, 0xDF, 0xC1, 0x49};
// Channel indices of the failsafe values the two beacon halves carry.
static const u8 fail_map[8] = {2, 1, 0, 3, 4, 5, 6, 7};
// Bind packets: bytes 0, 1, 4 and 13, and the start of the check bytes.
static const u8 init_2801[5] = {0xC5, 0x34, 0x60, 0x00, 0x25};
static const u8 init_2601[5] = {0xB9, 0x45, 0xB0, 0xF1, 0x3A};
static const u8 init_2401[5] = {0xA5, 0x23, 0xD0, 0xF0, 0x00};

// Used by the timer callback, set by the start with the timer stopped.
static enum PktState state;
static u8 txState;  // 0: send the next packet, 1: sent
static u8 packet[WK_PKT_LEN];
static u8 radio_ch[NUM_HOP_CHANNELS];
static u8* radio_ch_ptr;
static u8 pkt_num;      // 0..11
static u8 last_beacon;  // failsafe half of the last beacon
// Also written by a bind on request, on the main thread while the timer runs.
static std::atomic<u32> fixed_id;  // 20 bits used
static std::atomic<s16> bind_counter;
static u16 (*armed_cb)(void);

static u8 tx_cfg(void) { return (u8)(0x28 | (Model.tx_power & 0x07)); }

static void cyrf_init(void)
{
    CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    CYRF_WriteRegister(CYRF_06_RX_CFG, 0x4A);
    CYRF_WriteRegister(CYRF_0B_PWR_CTRL, 0x00);
    CYRF_WriteRegister(CYRF_0C_XTAL_CTRL, 0xC0);
    CYRF_WriteRegister(CYRF_0D_IO_CFG, 0x04);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x2C);
    CYRF_WriteRegister(CYRF_10_FRAMING_CFG, 0xEE);
    CYRF_WriteRegister(CYRF_1B_TX_OFFSET_LSB, 0x55);
    CYRF_WriteRegister(CYRF_1C_TX_OFFSET_MSB, 0x05);
    CYRF_WriteRegister(CYRF_1D_MODE_OVERRIDE, 0x18);
    CYRF_WriteRegister(CYRF_32_AUTO_CAL_TIME, 0x3C);
    CYRF_WriteRegister(CYRF_35_AUTOCAL_OFFSET, 0x14);
    CYRF_WriteRegister(CYRF_1E_RX_OVERRIDE, 0x90);
    CYRF_WriteRegister(CYRF_1F_TX_OVERRIDE, 0x00);
    CYRF_WriteRegister(CYRF_01_TX_LENGTH, 0x10);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x2C);
    CYRF_WriteRegister(CYRF_28_CLK_EN, 0x02);
    CYRF_WriteRegister(CYRF_27_CLK_OVERRIDE, 0x02);
    CYRF_ConfigSOPCode(sopcodes);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x28);
    CYRF_WriteRegister(CYRF_1E_RX_OVERRIDE, 0x10);
    CYRF_WriteRegister(CYRF_0E_GPIO_CTRL, 0x20);
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, 0x2C);
}

// center + scale * channel / 100 %, kept within center +- range.
static s32 get_channel(int ch, s32 scale, s32 center, s32 range)
{
    // Dividing after the multiplication keeps the resolution. With a scale of 400, +50 % gives
    // 200; +150 % gives 600, which passes a range of 1023 but is held at a range of 511.
    s32 value = center + scale * Channels[ch] / CHAN_FULL_SCALE;
    if (value > center + range)
        value = center + range;
    if (value < center - range)
        value = center - range;
    return value;
}

// Reorders the low 20 bits without losing one, so different 20-bit IDs stay different; higher bits
// are ignored. Bits 8 to 17 move up by two and bits 18 and 19 drop to 8 and 9: 0x12345 becomes
// 0x48C45.
static u32 id_from_fixed(u32 f) { return ((f << 2) & 0xFFC00) | ((f >> 10) & 0x300) | (f & 0xFF); }

// Bytes 10..12: the ID and the packet number.
static void add_pkt_suffix(void)
{
    // The ID 0x48C45 with packet number 5 gives 0x45, 0x8C, 0x45. Bits 20 and up are dropped,
    // which matters for the 24-bit ID built from the chip's data.
    const u32 id = fixed_id.load(std::memory_order_relaxed);
    packet[10] = (u8)id;
    packet[11] = (u8)(id >> 8);
    packet[12] = (u8)(((id >> 16) & 0x0F) << 4 | pkt_num);
}

// Both sums start from init and cover bytes 0 to 13, so a change to those bytes after this call
// makes the packet fail its check. The beacon has an init of its own, apart from the WK2801's data
// packets.
static void add_pkt_crc(u8 init)
{
    u8 xor_sum = init, sum = init;
    for (int i = 0; i < 14; i++) {
        xor_sum ^= packet[i];
        sum = (u8)(sum + packet[i]);
    }
    packet[14] = xor_sum;
    packet[15] = sum;
}

static void build_bind_pkt(const u8* init)
{
    packet[0] = init[0];
    packet[1] = init[1];
    packet[2] = radio_ch[0];
    packet[3] = radio_ch[1];
    packet[4] = init[2];
    packet[5] = radio_ch[2];
    packet[6] = 0xFF;
    packet[7] = 0x00;
    packet[8] = 0x00;
    packet[9] = 0x32;
    add_pkt_suffix();
    // Byte 10 has to be replaced between the suffix that first fills it and the check bytes. An ID
    // byte of 0x45 goes out as 0x14 here and as 0xE4 in the data packets.
    if (Model.protocol == PROTOCOL_WK2401)
        packet[10] = (u8)((fixed_id.load(std::memory_order_relaxed) & 0x0E) | 0x10);
    packet[13] = init[3];
    add_pkt_crc(init[4]);
}

static void build_data_pkt_2801(void)
{
    u16 high_bits = 0;
    u8 negative = 0;
    for (int i = 0; i < 8; i++) {
        // The range of 1023 keeps each magnitude in 10 bits, with the sign apart in byte 13. +100
        // % is 400, 0x190: 0x90 goes in the channel's byte and 1 in the shared high bits, where
        // channel 0 ends at the top of byte 4 and channel 7 at the bottom of byte 9.
        s32 value = get_channel(i, 400, 0, 1023);
        if (value < 0) {
            value = -value;
            negative |= (u8)(1 << i);
        }
        packet[i < 4 ? i : i + 1] = (u8)value;
        high_bits = (u16)((high_bits << 2) | ((value >> 8) & 0x03));
    }
    packet[4] = (u8)(high_bits >> 8);
    packet[9] = (u8)high_bits;
    add_pkt_suffix();
    packet[13] = negative;
    add_pkt_crc(0x25);
}

// Failsafe values of one half of the channels: 0 .. 255 with 128 for 0 %.
// They go in bytes 1, 2, 3 and 5, their enable bits in byte 0; byte 4
// names the half, where the data packets keep their high bits.
static void build_beacon_pkt_2801(void)
{
    // Flipped before use, so the first beacon after a start carries the second half of fail_map.
    // Each half comes round every 16 packets, about 45 ms.
    last_beacon ^= 1;
    packet[0] = 0;
    for (int i = 0; i < 4; i++) {
        const u8 c = fail_map[i + 4 * last_beacon];
        u8 value = 0;
        if (Model.limits[c].flags & CH_FAILSAFE_EN) {
            s32 fs = Model.limits[c].failsafe + 128;
            value = (u8)(fs < 0 ? 0 : fs > 255 ? 255 : fs);
            packet[0] |= (u8)(1 << i);
        }
        packet[i < 3 ? i + 1 : 5] = value;
    }
    packet[4] = (u8)(last_beacon << 6);
    packet[6] = radio_ch[0];
    packet[7] = radio_ch[1];
    packet[8] = radio_ch[2];
    // Read before build_packet_2801 counts the beacon off, so a requested bind with a count of 1
    // still marks this beacon with 0xE4.
    if (Model.fixed_id == 0)
        packet[9] = 0x99;
    else
        packet[9] = bind_counter.load(std::memory_order_relaxed) ? 0xE4 : 0x1B;
    add_pkt_suffix();
    packet[13] = 0x00;
    add_pkt_crc(0x1C);
}

static void build_data_pkt_2401(void)
{
    u16 high_bits = 0;
    for (int i = 0; i < 4; i++) {
        const s32 value = get_channel(i, 2048, 0, 2560);
        const s32 magnitude = value < 0 ? -value : value;
        s32 a = magnitude >> 2;
        s32 b = magnitude & 0x03;
        // Magnitudes from 2048 up no longer fit the coarse part, so it stays at 511 and the fine
        // part takes the excess: +110 % is 2252, a is 563, and b becomes 4 * 563 - 2048 = 204.
        if (a > 511) {
            b = 4 * a - 2048;
            a = 511;
        }
        const u16 ua = (u16)(value >= 0 ? 512 + a : 512 - a);
        const u16 ub = (u16)(value >= 0 ? 512 + b : 512 - b);
        const int at = i < 2 ? 2 * i : 2 * i + 1;
        packet[at] = (u8)ua;
        packet[at + 1] = (u8)ub;
        high_bits = (u16)((high_bits << 4) | ((ua >> 6) & 0x0C) | ((ub >> 8) & 0x03));
    }
    packet[4] = (u8)(high_bits >> 8);
    packet[9] = (u8)high_bits;
    add_pkt_suffix();
    packet[10] = (u8)((fixed_id.load(std::memory_order_relaxed) & 0x0E) | 0xE0);
    packet[13] = 0xF0;
    add_pkt_crc(0x00);
}

static void build_data_pkt_2601(void)
{
    // Bytes 5 and 6 are shared over three packets; the frame number in the low bits of byte 9
    // tells which pair of values they hold.
    const u8 frame = pkt_num % 3;
    u8 signs = 0;
    for (int i = 0; i < 4; i++) {
        const s32 value = get_channel(i, 400, 0, 511);
        const s32 magnitude = value < 0 ? -value : value;
        packet[i] = (u8)magnitude;
        // Two bits per channel, the sign above bit 8, with channel 0 in the top pair. -100 % is
        // -400: 0x90 in its byte and binary 11 in its pair.
        signs = (u8)((signs << 2) | ((magnitude >> 8) & 0x01) | (value < 0 ? 0x02 : 0x00));
    }
    packet[4] = signs;

    s32 v1 = 512, v2 = 512;
    if (frame == 0) {
        v1 = get_channel(6, 512, 512, 512);
        v2 = 0;
    }
    switch (Model.proto_opts[OPT_CHAN_MODE]) {
    case WK2601_HELI: {
        s32 pitch = get_channel(5, 1024, 0, 1024);
        u8 fmode = 1;
        if (pitch < 0) {
            fmode = 0;
            pitch = -pitch;
        }
        if (frame == 1) {
            v1 = pitch;
            v2 = Model.proto_opts[OPT_COL_LIMIT] * 1024 / 100 + 1024;
        }
        packet[7] = Model.proto_opts[OPT_COL_INV] ? 0x04 : 0x00;
        packet[8] = (u8)(2 * fmode);
        break;
    }
    case WK2601_6PLUS1: {
        // The throttle stick drives the motor (t) and the collective (q).
        s32 t = get_channel(2, 1000, 0, 1000);
        s32 q = 0;
        u8 r = 0;
        if (t > 0) {
            // From 780 to 1000 the motor climbs from 218 to 511 with q at 0. Below that it rests
            // at 218 while q falls as the stick rises: 390 gives 1023 - 511 = 512.
            if (t > 779) {
                q = 0;
                t = (293 * t - 228540) / 220 + 218;
            } else {
                q = 1023 - 1023 * t / 780;
                t = 218;
            }
        } else {
            t = -t;
            r = 1;
            if (t > 779) {
                q = 1023;
                t = (293 * t - 228540) / 220 + 218;
            } else {
                q = 1023 * t / 780;
                t = 218;
            }
        }
        if (t > 511)
            t = 511;
        packet[2] = (u8)t;
        // Clears the sign and bit 8 that the loop stored for channel 2, then sets bit 8 from the
        // new t.
        packet[4] = (u8)((packet[4] & 0xF3) | ((t >> 6) & 0x04));
        s32 pitch = get_channel(5, 1024, 0, 1024);
        u8 s = 0;
        if (pitch < 0) {
            s = 1;
            pitch = -pitch;
        }
        if (frame == 1) {
            // Pitch shrinks as the motor rises above 218, by up to 16 %: at 511 a pitch of 1024
            // becomes 861.
            v2 = t <= 218 ? pitch : pitch - (16 * pitch * (t - 218)) / 29300;
            v1 = 0;
        } else if (frame == 2) {
            v1 = q;
            v2 = 512;
        }
        packet[7] = (u8)(r << 5 | s << 2);
        packet[8] = 0;
        break;
    }
    default:  // "5+1"
        if (frame == 1)
            v2 = 0;
        packet[7] = 0;
        packet[8] = 0;
        break;
    }
    // Both values are sent as 10 bits, and 512 + 512 at full throw would need an eleventh.
    if (v1 > 1023)
        v1 = 1023;
    if (v2 > 1023)
        v2 = 1023;
    packet[5] = (u8)v2;
    packet[6] = (u8)v1;
    // Byte 8 has to be assigned in each mode before this sets its bit. Scaling truncates small
    // values, so the channel has to reach 25, that is 0.25 %, to count as on.
    if (get_channel(4, 400, 0, 511) > 0)
        packet[8] |= 0x01;  // gear
    // Bits 8 and 9 of v1 go to bits 4 and 5, those of v2 to bits 6 and 7. Both at 512 in frame 2
    // give 0xA6.
    packet[9] = (u8)(((v1 >> 4) & 0x30) | ((v2 >> 2) & 0xC0) | 0x04 | frame);
    add_pkt_suffix();
    packet[13] = 0xFF;
    add_pkt_crc(0x3A);
}

static void end_bind(void)
{
    bind_counter.store(0, std::memory_order_relaxed);
    PROTOCOL_SetBindState(0);
}

static void build_packet_2801(void)
{
    switch (state) {
    case WK_BIND:
        build_bind_pkt(init_2801);
        // fetch_sub returns the count before the decrement, so 1 means this was the last bind
        // packet.
        if (bind_counter.fetch_sub(1, std::memory_order_relaxed) == 1 || PROTOCOL_SticksMoved(0)) {
            end_bind();
            state = WK_BOUND_1;
        }
        break;
    case WK_BOUND_8:
        build_beacon_pkt_2801();
        state = WK_BOUND_1;
        if (bind_counter.load(std::memory_order_relaxed)) {
            if (bind_counter.fetch_sub(1, std::memory_order_relaxed) == 1)
                PROTOCOL_SetBindState(0);
        }
        break;
    default:  // WK_BOUND_1 .. WK_BOUND_7
        build_data_pkt_2801();
        state = (enum PktState)(state + 1);
        break;
    }
}

static void build_packet(void)
{
    if (Model.protocol == PROTOCOL_WK2801) {
        build_packet_2801();
    } else if (bind_counter.load(std::memory_order_relaxed)) {
        build_bind_pkt(Model.protocol == PROTOCOL_WK2601 ? init_2601 : init_2401);
        if (bind_counter.fetch_sub(1, std::memory_order_relaxed) == 1 || PROTOCOL_SticksMoved(0))
            end_bind();
    } else if (Model.protocol == PROTOCOL_WK2601) {
        build_data_pkt_2601();
    } else {
        build_data_pkt_2401();
    }
    // Advanced before wk_cb looks at it: after packet 3 it reads 4, and the hop takes place
    // between packets 3 and 4.
    pkt_num = (u8)((pkt_num + 1) % PKT_NUM_MODULUS);
}

static u16 wk_cb(void)
{
    if (txState == 0) {
        txState = 1;
        build_packet();
        CYRF_WriteDataPacket(packet);
        return TX_WAIT_US;
    }
    txState = 0;
    // A transmit that never reports its end changes nothing.
    for (int i = 0; i < NUM_WAIT_LOOPS; i++)
        if (CYRF_ReadRegister(CYRF_04_TX_IRQ_STATUS) & 0x02)
            break;
    if (pkt_num % PACKETS_PER_CHANNEL == 0) {
        radio_ch_ptr = radio_ch_ptr == &radio_ch[NUM_HOP_CHANNELS - 1] ? radio_ch : radio_ch_ptr + 1;
        CYRF_ConfigRFChannel(*radio_ch_ptr);
        // Each new channel also picks up a changed power setting.
        CYRF_WriteRegister(CYRF_03_TX_CFG, tx_cfg());
    }
    return HOP_WAIT_US;
}

u16 WK2x01_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static void initialize(void)
{
    CLOCK_StopTimer();
    CYRF_Reset();
    cyrf_init();
    CYRF_SetTxRxMode(TX_EN);
    // The channels have to be chosen before the ID, which mixes them in when the model has no
    // fixed ID.
    CYRF_FindBestChannels(radio_ch, NUM_HOP_CHANNELS, 4, 4, 80);
    tfp_printf("Radio Channels: %02x %02x %02x\n", radio_ch[0], radio_ch[1], radio_ch[2]);
    radio_ch_ptr = radio_ch;
    CYRF_ConfigRFChannel(*radio_ch_ptr);
    pkt_num = 0;
    txState = 0;
    last_beacon = 0;

    u32 id;
    if (Model.fixed_id == 0) {
        u8 mfg[6];
        CYRF_GetMfgData(mfg);
        id = ((u32)(radio_ch[0] ^ mfg[0] ^ mfg[3]) << 16) | ((u32)(radio_ch[1] ^ mfg[1] ^ mfg[4]) << 8) |
             (u32)(radio_ch[2] ^ mfg[2] ^ mfg[5]);
    } else {
        id = id_from_fixed(Model.fixed_id);
    }
    if (Model.protocol == PROTOCOL_WK2401)
        id |= 1;
    fixed_id = id;

    // A fixed ID lets a WK2801 skip binding; the ID built from the chip's data can change with the
    // channels found, so without a fixed one each start binds. The other two models bind at each
    // start in any case. PROTOCMD_CHECK_AUTOBIND answers by the same test, so the two change
    // together.
    if (Model.protocol == PROTOCOL_WK2801 && Model.fixed_id) {
        state = WK_BOUND_1;
        bind_counter = 0;
    } else {
        bind_counter = BIND_PACKETS;
        state = WK_BIND;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    }
    CYRF_ConfigRFChannel(*radio_ch_ptr);
    armed_cb = wk_cb;
    CLOCK_StartTimer(PACKET_PERIOD_US, wk_cb);
}

// Runs while the timer runs: the bind state is entered before the counter
// is set, so a beacon built in between can never end a bind not yet begun.
static void bind(void)
{
    if (Model.protocol != PROTOCOL_WK2801 || Model.fixed_id == 0)
        return;
    fixed_id = id_from_fixed(Model.fixed_id);
    PROTOCOL_SetBindState(BIND_TIME_MS);
    // The next beacon goes out marked as binding, and build_packet_2801 then ends the bind state.
    bind_counter = 1;
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* WK2x01_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize();
        return result(0);
    case PROTOCMD_BIND:
        bind();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(Model.protocol == PROTOCOL_WK2801 && Model.fixed_id ? 0 : 1);
    case PROTOCMD_NUMCHAN:
        return result(Model.protocol == PROTOCOL_WK2801 ? 8 : Model.protocol == PROTOCOL_WK2601 ? 7 : 4);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(Model.protocol == PROTOCOL_WK2801 ? 8 : Model.protocol == PROTOCOL_WK2601 ? 6 : 4);
    case PROTOCMD_GETOPTIONS:
        return Model.protocol == PROTOCOL_WK2601 ? wk2601_opts : nullptr;
    case PROTOCMD_TELEMETRYSTATE:
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
