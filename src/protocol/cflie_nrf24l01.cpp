// Crazyflie quadcopters over the nRF24L01 / BK2421. The receiver
// acknowledges every packet, so a start without a fixed ID searches: one
// byte at a time on every channel and bit rate until one is acknowledged,
// then command packets (roll, pitch and yaw as floats, thrust as a word)
// every 10 ms. A fixed ID names the channel and the bit rate directly.
#include "protocol/nrf24_cmds.h"
#include "protocol/cflie_nrf24l01.h"

#include <atomic>
#include <cstdint>

#include "config/model.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define CMD_PACKET_LEN 15
#define ADDR_LEN 5
#define START_DELAY_US 50000
#define PACKET_US 10000
#define WAIT_US 500
#define LAST_SEARCH_CHANNEL 126
// Status polls between two debug lines.
#define DBG_CALLS 50

enum {
    CFLIE_INIT_SEARCH = 0,
    CFLIE_INIT_DATA,
    CFLIE_SEARCH,
    CFLIE_DATA,
};

enum {
    PKT_PENDING = 0,
    PKT_ACKED,
    PKT_TIMEOUT,
};

static const u8 rx_tx_addr[ADDR_LEN] = {0xE7, 0xE7, 0xE7, 0xE7, 0xE7};

// Set by a start with the timer stopped, then used by the callback only.
static u32 packet_counter;
static u8 data_rate;  // kept from start to start when the fixed ID names none
static u8 rf_channel;
static u8 phase;
static u16 dbg_cnt;
static int dbg_status;  // the status the last debug line showed, -1 for none
static u8 packet[CMD_PACKET_LEN];
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

u32 CFLIE_FracToFloat(s32 n)
{
    if (n == 0)
        return 0;
    u32 m = n < 0 ? 0u - (u32)n : (u32)n;
    int exponent = 15;
    while (!(m & 0x80000000u)) {
        m <<= 1;
        exponent--;
    }
    return (n < 0 ? 0x80000000u : 0u) | (u32)(exponent + 127) << 23 | ((m >> 8) & 0x7FFFFF);
}

// All products in 64 bits: a channel beyond +-100 % times 65536, or the
// sum of roll and pitch times 181, leaves the 32-bit range, and the turned
// frame must stay exact out there too. The results themselves fit.
struct cflie_command CFLIE_Command(s32 roll, s32 pitch, s32 thrust, s32 yaw)
{
    const s64 f_roll = -(s64)roll * 65536 / 200;    // +-50 at +-100 %
    const s64 f_pitch = -(s64)pitch * 65536 / 200;
    struct cflie_command cmd;
    cmd.x_roll = (s32)((f_pitch + f_roll) * 181 / 256);  // 181 / 256: cos 45 degrees
    cmd.x_pitch = (s32)((f_pitch - f_roll) * 181 / 256);
    cmd.f_yaw = (s32)(-(s64)yaw * 65536 / 25);  // +-400 at +-100 %
    if (thrust > CHAN_MAX_VALUE)
        thrust = CHAN_MAX_VALUE;
    else if (thrust < CHAN_MIN_VALUE)
        thrust = CHAN_MIN_VALUE;
    cmd.thrust = (u16)(3 * thrust - 30001);  // 5535 .. 65535
    return cmd;
}

static u16 cflie_init(void)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // 2-byte CRC, powered up, transmitter
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x01);   // acknowledge on pipe 0
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);    // 5-byte addresses
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x13);  // 500 us, 3 retries
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channel);
    NRF24L01_SetBitrate(data_rate);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x01);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x06);  // dynamic payload, payload with the acknowledgement
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, rx_tx_addr, ADDR_LEN);
    NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "");
    return START_DELAY_US;
}

// A debug line with the status every DBG_CALLS polls, but only when the
// status is not the one the last line showed: a chip stuck in one state
// would otherwise repeat the same line for ever.
static int packet_ack(void)
{
    const u8 status = NRF24L01_ReadReg(NRF24L01_07_STATUS);
    if (++dbg_cnt > DBG_CALLS) {
        if (status != dbg_status) {
            tfp_printf("S: %02x\n", status);
            dbg_status = status;
        }
        dbg_cnt = 0;
    }
    switch (status & 0x30) {
    case 0x20: return PKT_ACKED;
    case 0x10: return PKT_TIMEOUT;
    default: return PKT_PENDING;
    }
}

static void send_search_packet(void)
{
    u8 search = 0xFF;
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x30);
    NRF24L01_FlushTx();
    if (rf_channel++ >= LAST_SEARCH_CHANNEL) {
        rf_channel = 0;
        switch (data_rate) {
        case NRF24L01_BR_1M: data_rate = NRF24L01_BR_2M; break;
        case NRF24L01_BR_2M: data_rate = NRF24L01_BR_250K; break;
        default: data_rate = NRF24L01_BR_1M; break;
        }
    }
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, rf_channel);
    NRF24L01_SetBitrate(data_rate);
    NRF24L01_WritePayload(&search, 1);
    packet_counter++;
}

static void put_le32(u8* out, u32 v)
{
    for (int i = 0; i < 4; i++)
        out[i] = (u8)(v >> (8 * i));
}

static void send_cmd_packet(void)
{
    const struct cflie_command cmd = CFLIE_Command(Channels[0], Channels[1], Channels[2], Channels[3]);
    packet[0] = 0x30;  // commander port
    put_le32(packet + 1, CFLIE_FracToFloat(cmd.x_roll));
    put_le32(packet + 5, CFLIE_FracToFloat(cmd.x_pitch));
    put_le32(packet + 9, CFLIE_FracToFloat(cmd.f_yaw));
    packet[13] = (u8)cmd.thrust;
    packet[14] = (u8)(cmd.thrust >> 8);

    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x30);
    NRF24L01_FlushTx();
    NRF24L01_WritePayload(packet, CMD_PACKET_LEN);
    packet_counter++;
    if (Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
    if ((packet_counter & 0xFF) == 1) {
        tfp_printf("Raw channels: %d, %d, %d, %d, %d, %d, %d, %d\n", Channels[0], Channels[1], Channels[2],
                   Channels[3], Channels[4], Channels[5], Channels[6], Channels[7]);
        tfp_printf("Roll %d, pitch %d, yaw %d, thrust %d\n", (int)((s64)cmd.x_roll * 100 / 65536),
                   (int)((s64)cmd.x_pitch * 100 / 65536), (int)((s64)cmd.f_yaw * 100 / 65536), cmd.thrust);
    }
}

static u16 cflie_cb(void)
{
    switch (phase) {
    case CFLIE_INIT_SEARCH:
        send_search_packet();
        phase = CFLIE_SEARCH;
        break;
    case CFLIE_INIT_DATA:
        send_cmd_packet();
        phase = CFLIE_DATA;
        break;
    case CFLIE_SEARCH:
        switch (packet_ack()) {
        case PKT_ACKED:
            phase = CFLIE_DATA;
            PROTOCOL_SetBindState(0);
            MUSIC_Play(MUSIC_DONE_BINDING);
            break;
        case PKT_TIMEOUT:
            send_search_packet();
            break;
        default:
            return WAIT_US;
        }
        break;
    default:  // CFLIE_DATA
        if (packet_ack() == PKT_PENDING)
            return WAIT_US;
        send_cmd_packet();
        break;
    }
    return PACKET_US;
}

// The fixed ID: 0 searches; otherwise the channel in its last two decimal
// digits and the bit rate in the hundreds (0 250 kbit/s, 1 1 Mbit/s,
// 2 2 Mbit/s; other hundreds keep the rate of the last start).
static void set_rate_and_channel(u32 fixed)
{
    if (fixed == 0) {
        rf_channel = 0;
        data_rate = NRF24L01_BR_250K;
        phase = CFLIE_INIT_SEARCH;
        return;
    }
    rf_channel = (u8)(fixed % 100);
    switch (fixed / 100) {
    case 0: data_rate = NRF24L01_BR_250K; break;
    case 1: data_rate = NRF24L01_BR_1M; break;
    case 2: data_rate = NRF24L01_BR_2M; break;
    default: break;
    }
    phase = CFLIE_INIT_DATA;
}

static void initialize(void)
{
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    set_rate_and_channel(Model.fixed_id);
    packet_counter = 0;
    dbg_cnt = 0;
    dbg_status = -1;
    const u16 delay = cflie_init();
    tfp_printf("cflie init\n");
    if (phase == CFLIE_INIT_SEARCH)
        PROTOCOL_SetBindState(0xFFFFFFFF);
    armed_cb = cflie_cb;
    CLOCK_StartTimer(delay, cflie_cb);
}

u16 CFLIE_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* CFlie_Cmds(enum ProtoCmds cmd)
{
    tfp_printf("CFlie_Cmds %d\n", (int)cmd);
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        initialize();
        return result(0);
    case PROTOCMD_DEINIT:
        CLOCK_StopTimer();
        NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x00);  // powered down
        return result(0);
    case PROTOCMD_RESET:
        return result(0);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(4);
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
