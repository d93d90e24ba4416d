// KN helicopters over the nRF24L01 / BK2421, without acknowledgement:
// 16-byte packets 2 ms apart, four on each of four hop channels and then
// one empty slot, at 250 kbit/s (or 1 Mbit/s by option). Binding sends
// five packets with the ID and the hop channels on a fixed address.
#include "protocol/nrf24_cmds.h"
#include "protocol/kn_nrf24l01.h"

#include <atomic>
#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define PACKET_LEN 16
#define ADDR_LEN 5
#define NUM_HOP_CHANNELS 4
#define PACKETS_PER_CHANNEL 4
#define BIND_CHANNEL 83
#define BIND_PACKETS 5
#define BIND_TIME_MS 10
#define START_DELAY_US 50000
#define SETUP_DELAY_US 150
#define PACKET_US 2000
#define RETRY_US 100

enum {
    KN_INIT2 = 0,
    KN_INIT2_NO_BIND,
    KN_BIND,
    KN_DATA,
};

static const char* kn_opts[] = {
    "Re-bind", "No", "Yes", nullptr,
    "1Mbps", "No", "Yes", nullptr,
    nullptr,
};
enum {
    PROTOOPTS_STARTBIND = 0,
    PROTOOPTS_USE1MBPS = 1,
};
enum { STARTBIND_NO = 0, STARTBIND_YES = 1 };
enum { USE1MBPS_NO = 0, USE1MBPS_YES = 1 };

static const u8 bind_addr[ADDR_LEN] = {'K', 'N', 'D', 'Z', 'K'};

// Set by a start with the timer stopped, then used by the callback only.
static u8 packet[PACKET_LEN];
static struct nrf24l01_send sending;
static u8 tx_id[4];
static u8 rf_ch_num;     // 0..3, the hop channel in use
static u8 packet_count;  // packets sent on it, 4: the empty slot is next
static u16 bind_counter;
static u32 total_packets;
static u16 throttle, rudder, elevator, aileron;
static u8 flags;
static u8 hopping_frequency[NUM_HOP_CHANNELS];
static u8 phase;
static u8 use_1mbps;
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

static void kn_init(void)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0C);  // 2-byte CRC, powered down
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);   // no auto-acknowledge
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);  // 5-byte addresses
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x00);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, 32);
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x01);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    NRF24L01_SetupBK2421(&BK2421_ROWS_NO_ZEROS, "");
}

static void kn_init2(void)
{
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    sending.sent = 0;
    packet_count = 0;
    rf_ch_num = 0;
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // powered up, transmitter
}

void KN_CalcHopChannels(u32 seed, u8 channels[4])
{
    u32 r = seed;
    int chosen = 0;
    // The generator runs through every 32-bit value, so all 73 channels
    // turn up and four of the right parity are always found.
    while (chosen < NUM_HOP_CHANNELS) {
        r = r * 1664525u + 1013904223u;
        const u8 candidate = (u8)((r >> 8) % 73 + 2);
        if ((candidate & 1) == (seed & 1))
            continue;
        bool taken = false;
        for (int i = 0; i < chosen; i++)
            taken = taken || channels[i] == candidate;
        if (!taken)
            channels[chosen++] = candidate;
    }
}

static void set_tx_id(void)
{
    u32 lfsr = 0xB2C54A2F;
    const u32 fixed = Model.fixed_id;
    if (fixed) {
        for (int i = 0; i < 4; i++)
            rand32_r(&lfsr, (u8)(fixed >> (8 * i)));
    }
    for (int i = 0; i < 4; i++)
        rand32_r(&lfsr, 0);
    for (int i = 0; i < 4; i++)
        tx_id[i] = (u8)(lfsr >> (24 - 8 * i));
    tfp_printf("TX id %02X %02X %02X %02X\n", tx_id[0], tx_id[1], tx_id[2], tx_id[3]);
    KN_CalcHopChannels(lfsr, hopping_frequency);
    tfp_printf("FQ ch %02X %02X %02X %02X\n", hopping_frequency[0], hopping_frequency[1], hopping_frequency[2],
               hopping_frequency[3]);
}

static void set_bind_address(void)
{
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, bind_addr, ADDR_LEN);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
}

static void set_data_address(void)
{
    const u8 addr[ADDR_LEN] = {tx_id[0], tx_id[1], tx_id[2], tx_id[3], 'K'};
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, addr, ADDR_LEN);
    NRF24L01_SetBitrate(use_1mbps ? NRF24L01_BR_1M : NRF24L01_BR_250K);
}

// 1 .. 1023 for -100 % .. +100 %.
static u16 convert_channel(int num)
{
    s32 c = Channels[num];
    if (c > CHAN_MAX_VALUE)
        c = CHAN_MAX_VALUE;
    else if (c < CHAN_MIN_VALUE)
        c = CHAN_MIN_VALUE;
    return (u16)(c * 511 / CHAN_MAX_VALUE + 512);
}

static void read_controls(void)
{
    throttle = convert_channel(0);
    aileron = convert_channel(1);
    elevator = convert_channel(2);
    rudder = convert_channel(3);
    flags = (u8)((Channels[4] > 0 ? 0x01 : 0) | (Channels[5] > 0 ? 0x02 : 0) | (Channels[6] > 0 ? 0x04 : 0) |
                 (Channels[7] > 0 ? 0x40 : 0));
}

static void put_be16(u8* out, u16 v)
{
    out[0] = (u8)(v >> 8);
    out[1] = (u8)v;
}

static void send_packet(int bind)
{
    u8 rf_ch;
    if (bind) {
        rf_ch = BIND_CHANNEL;
        packet[0] = 'K';
        packet[1] = 'N';
        packet[2] = 'D';
        packet[3] = 'Z';
        for (int i = 0; i < 4; i++) {
            packet[4 + i] = tx_id[i];
            packet[8 + i] = hopping_frequency[i];
        }
        packet[12] = packet[13] = packet[14] = 0;
        packet[15] = use_1mbps ? 1 : 0;
    } else {
        rf_ch = hopping_frequency[rf_ch_num];
        if (++packet_count == PACKETS_PER_CHANNEL)
            rf_ch_num = (u8)((rf_ch_num + 1) & (NUM_HOP_CHANNELS - 1));
        read_controls();
        put_be16(packet + 0, throttle);
        put_be16(packet + 2, aileron);
        put_be16(packet + 4, elevator);
        put_be16(packet + 6, rudder);
        packet[8] = packet[9] = packet[10] = packet[11] = 0x64;
        packet[12] = flags;
        // The counters as advanced for this packet: the fourth on a channel
        // already names the next one.
        packet[13] = (u8)(packet_count << 5 | rf_ch_num << 2);
        packet[14] = packet[15] = 0;
    }
    NRF24L01_SendOn(&sending, rf_ch, packet, PACKET_LEN);
    total_packets++;

    // A new power setting takes effect at the start of a hop cycle.
    if (rf_ch_num == 0 && Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static u16 kn_callback(void)
{
    switch (phase) {
    case KN_INIT2:
        bind_counter = BIND_PACKETS;
        kn_init2();
        MUSIC_Play(MUSIC_TELEMALARM1);
        phase = KN_BIND;
        set_bind_address();
        return SETUP_DELAY_US;
    case KN_INIT2_NO_BIND:
        kn_init2();
        phase = KN_DATA;
        set_data_address();
        return SETUP_DELAY_US;
    case KN_BIND:
        if (NRF24L01_PacketPending(&sending))
            return RETRY_US;
        send_packet(1);
        if (--bind_counter == 0) {
            phase = KN_DATA;
            set_data_address();
            PROTOCOL_SetBindState(0);
            MUSIC_Play(MUSIC_DONE_BINDING);
        }
        break;
    default:  // KN_DATA
        if (packet_count == PACKETS_PER_CHANNEL) {
            packet_count = 0;  // the empty slot at the end of each channel
            break;
        }
        if (NRF24L01_StillPending(&sending))
            return RETRY_US;
        send_packet(0);
        break;
    }
    return PACKET_US;
}

static void initialize(int bind)
{
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    use_1mbps = Model.proto_opts[PROTOOPTS_USE1MBPS] == USE1MBPS_YES;
    total_packets = 0;
    sending.reported = 0;
    kn_init();
    phase = bind ? KN_INIT2 : KN_INIT2_NO_BIND;
    if (bind)
        PROTOCOL_SetBindState(BIND_TIME_MS);
    set_tx_id();
    armed_cb = kn_callback;
    CLOCK_StartTimer(START_DELAY_US, kn_callback);
}

u16 KN_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* KN_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize(Model.proto_opts[PROTOOPTS_STARTBIND] == STARTBIND_YES);
        return result(0);
    case PROTOCMD_BIND:
        initialize(1);
        return result(0);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(8);
    case PROTOCMD_GETOPTIONS:
        return kn_opts;
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
