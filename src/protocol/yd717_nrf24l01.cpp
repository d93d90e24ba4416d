// YD717 and SymaX receivers over the nRF24L01 / BK2421. A start sends one
// data packet on the model's own address: a receiver that knows the ID
// acknowledges it and data follows; when the chip gives up on it, six
// bind packets go out on the shared bind address and the own address is
// tried again. Each packet waits until the chip has finished the last.
#include "protocol/nrf24_cmds.h"
#include "protocol/yd717_nrf24l01.h"

#include <atomic>
#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// Lets the chip's acknowledge result steer the link: yd717_cb asks NRF24L01_PacketAck about the
// last packet and, once that is settled, sends the next or changes phase. send_packet serves data
// and bind packets alike; they go to whatever address was written last. The phases loop between
// bind packets and a try on the own address until a receiver answers, then stay in data until a
// new start. A start fills the shared statics with the timer stopped, as nothing else guards the
// plain ones.
#define PAYLOAD_SIZE 8
#define ADDR_LEN 5
#define BIND_RETRIES 5
#define PACKET_US 1000
#define WAIT_US 500
#define START_US 500

enum {
    YD717_INIT1 = 0,
    YD717_BIND2,
    YD717_BIND3,
    YD717_DATA,
};

static const char* yd717_opts[] = {
    "Format", "YD717", "Sky Wlkr", "XinXun", nullptr,
    nullptr,
};
enum { PROTOOPTS_FORMAT = 0 };
enum {
    FORMAT_YD717 = 0,
    FORMAT_SKYWLKR = 1,
    FORMAT_XINXUN = 2,
};

// Set by a start with the timer stopped, then used by the callback only;
// tx_power is also written by the command function while the timer runs.
static u8 packet[PAYLOAD_SIZE + 1];
static u16 counter;  // bind packets still to send
static u32 packet_counter;
static std::atomic<u8> tx_power;
static u8 throttle, rudder, elevator, aileron, flags, rudder_trim, elevator_trim, aileron_trim;
static u8 rx_tx_addr[ADDR_LEN];
static u8 phase;
static u8 is_symax, format;
static u8 printed[8];  // the reading the console shows
static u8 printed_valid;
static u16 (*armed_cb)(void);

static void yd717_init(void)
{
    static const u8 rx_addr_p2_p5[4] = {0xC3, 0xC4, 0xC5, 0xC6};
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0A);  // 8-bit CRC, powered up
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x3F);
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x3F);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x1A);  // 500 us, 10 retries
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, 0x3C);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    for (int i = 0; i < 4; i++)
        NRF24L01_WriteReg((u8)(NRF24L01_0C_RX_ADDR_P2 + i), rx_addr_p2_p5[i]);
    for (int i = 0; i < 6; i++)
        NRF24L01_WriteReg((u8)(NRF24L01_11_RX_PW_P0 + i), PAYLOAD_SIZE);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    // The nRF24L01 opens DYNPD and FEATURE only after the activate command with 0x73, so DYNPD is
    // written again behind it. Dynamic length is what lets send_packet send either 8 or 9 bytes.
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, rx_tx_addr, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, rx_tx_addr, ADDR_LEN);
    NRF24L01_SetupBK2421(&BK2421_ROWS_YD717, "");
}

// The seed is constant, so the same fixed ID yields the same address on each start; models with 0
// share one. An end value of 0x12345678 gives 0x12, 0x34, 0x56, 0x78 and then 0xC1.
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
        rx_tx_addr[i] = (u8)(lfsr >> (24 - 8 * i));
    rx_tx_addr[4] = 0xC1;
}

// An acknowledge comes back on the transmit address and is received by pipe 0, so both registers
// have to hold the same address or each packet would time out.
static void set_address(const u8* addr)
{
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, addr, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, addr, ADDR_LEN);
}

static void set_bind_address(void)
{
    const u8 value = is_symax ? 0x60 : 0x65;
    const u8 addr[ADDR_LEN] = {value, value, value, value, value};
    set_address(addr);
}

// 0 .. 255 for -100 % .. +100 %.
static u8 convert_channel(int num)
{
    s32 c = Channels[num];
    if (c > 10000)
        c = 10000;
    else if (c < -10000)
        c = -10000;
    return (u8)((c * 255 / 10000 + 256) >> 1);
}

// The reading goes to the console only when it changed: once a packet
// it would flood the console.
static void read_controls(void)
{
    throttle = convert_channel(2);
    const u8 r = convert_channel(3);
    // FORMAT_XINXUN takes the rudder as it is, the others reversed, which moves the centre from
    // 128 to 127. The trims are halved stick values, not separate settings.
    rudder = (!is_symax && format == FORMAT_XINXUN) ? r : (u8)(255 - r);
    rudder_trim = (u8)((255 - r) >> 1);
    elevator = convert_channel(1);
    elevator_trim = (u8)(elevator >> 1);
    aileron = (u8)(255 - convert_channel(0));
    aileron_trim = (u8)(aileron >> 1);
    flags = (u8)((Channels[4] > 0 ? 0x0F : 0x00) | (Channels[5] > 0 ? 0x10 : 0x00));

    const u8 now[8] = {aileron, aileron_trim, elevator, elevator_trim, throttle, rudder, rudder_trim, flags};
    bool same = printed_valid != 0;
    for (int i = 0; i < 8 && same; i++)
        same = printed[i] == now[i];
    if (same)
        return;
    for (int i = 0; i < 8; i++)
        printed[i] = now[i];
    printed_valid = 1;
    tfp_printf("ail %3d+%3d, ele %3d+%3d, thr %3d, rud %3d+%3d, flip enable %d\n", aileron, aileron_trim, elevator,
               elevator_trim, throttle, rudder, rudder_trim, flags);
}

static void send_packet(int bind)
{
    if (bind) {
        // These four bytes tell the receiver the model's own address; the fifth, 0xC1, is the same
        // for all models and is not sent.
        for (int i = 0; i < 4; i++)
            packet[i] = rx_tx_addr[i];
        packet[4] = 0x56;
        packet[5] = 0xAA;
        packet[6] = 0x32;
        packet[7] = 0x00;
    } else {
        read_controls();
        packet[0] = throttle;
        packet[1] = rudder;
        packet[3] = elevator;
        packet[4] = aileron;
        if (!is_symax && format == FORMAT_YD717) {
            packet[2] = elevator_trim;
            packet[5] = aileron_trim;
            packet[6] = rudder_trim;
        } else {
            packet[2] = rudder_trim;
            packet[5] = elevator_trim;
            packet[6] = aileron_trim;
        }
        packet[7] = flags;
    }
    u8 len = PAYLOAD_SIZE;
    // Plain YD717 data goes out as 8 bytes without a checksum; the rest gets a ninth byte, the
    // inverted sum. Address bytes 0x12, 0x34, 0x56, 0x78 in a bind packet lead to a sum of 0x246,
    // and ~0x46 sends 0xB9.
    if (bind || is_symax || format != FORMAT_YD717) {
        u8 sum = 0;
        for (int i = 0; i < PAYLOAD_SIZE; i++)
            sum = (u8)(sum + packet[i]);
        packet[PAYLOAD_SIZE] = (u8)~sum;
        len = PAYLOAD_SIZE + 1;
    }
    // Writing ones clears the flags for a packet sent and for retries used up. Left set, they
    // would pass for the result of the new packet, and the second also blocks sending. The flush
    // removes a payload that was given up, which would otherwise go out first.
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x30);
    NRF24L01_FlushTx();
    NRF24L01_WritePayload(packet, len);
    packet_counter++;
    if (Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static u16 yd717_cb(void)
{
    switch (phase) {
    case YD717_INIT1:
        send_packet(0);
        MUSIC_Play(MUSIC_TELEMALARM1);
        phase = YD717_BIND3;
        break;
    case YD717_BIND2:
        // Bind packets may be acknowledged or given up; either way the next step follows. Only a
        // pending one holds things up, which also keeps the address from changing under it.
        if (NRF24L01_PacketAck() == NRF24L01_PKT_PENDING)
            return WAIT_US;
        if (counter > 0) {
            send_packet(1);
            counter--;
        } else {
            set_address(rx_tx_addr);
            send_packet(0);
            phase = YD717_BIND3;
        }
        break;
    case YD717_BIND3:
        switch (NRF24L01_PacketAck()) {
        case NRF24L01_PKT_ACKED:
            PROTOCOL_SetBindState(0);
            MUSIC_Play(MUSIC_DONE_BINDING);
            phase = YD717_DATA;
            break;
        case NRF24L01_PKT_TIMEOUT:
            set_bind_address();
            // Six in all: one sent at once below and five in YD717_BIND2. If the try on the own
            // address then times out as well, the round repeats, without a limit.
            counter = BIND_RETRIES;
            phase = YD717_BIND2;
            send_packet(1);
            break;
        default:
            return WAIT_US;
        }
        break;
    default:  // YD717_DATA
        // Once bound, a packet given up does not lead back to binding; the next one is simply
        // sent, and only a new start binds again.
        if (NRF24L01_PacketAck() == NRF24L01_PKT_PENDING)
            return WAIT_US;
        send_packet(0);
        break;
    }
    return PACKET_US;
}

static void initialize(void)
{
    CLOCK_StopTimer();
    is_symax = Model.protocol == PROTOCOL_SymaX;
    format = (u8)Model.proto_opts[PROTOOPTS_FORMAT];
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    // yd717_init writes the address to the chip, so it has to be derived first.
    set_tx_id();
    packet_counter = 0;
    flags = 0;
    printed_valid = 0;
    yd717_init();
    phase = YD717_INIT1;
    // The length of the bind is not known in advance; the acknowledge in YD717_BIND3 clears the
    // bind state.
    PROTOCOL_SetBindState(0xFFFFFFFF);
    armed_cb = yd717_cb;
    CLOCK_StartTimer(START_US, yd717_cb);
}

u16 YD717_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* YD717_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        // Both commands do the same, since a start tries the own address first and binds only when
        // no receiver answers.
        initialize();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(1);
    case PROTOCMD_NUMCHAN:
        return result(6);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(5);
    case PROTOCMD_GETOPTIONS:
        return Model.protocol == PROTOCOL_YD717 ? yd717_opts : nullptr;
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
