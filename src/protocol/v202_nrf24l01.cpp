// V202 quadcopters over the nRF24L01 / BK2421: a 16-byte packet every
// 4 ms without auto-acknowledge, each of 16 hop channels carrying two
// packets in a row, the channels and a 24-bit ID derived from the model's
// fixed ID. Binding sends bind-flagged packets with the sticks at zero.
#include "protocol/nrf24_cmds.h"
#include "protocol/v202_nrf24l01.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// Runs the link as a phase machine on the scheduler's timer: each call of v202_callback does one
// step and returns the delay to the next. A start sets up the chip, derives the ID and hop
// channels, and picks the phase that leads through the bind packets or straight to data. In the
// data phase a call updates the LED flag, reads the mixer's channels and hands a packet to the
// chip on the next hop slot. Apart from tx_power the state has no protection, so it may change
// only in the callback or with the timer stopped.
#define PACKET_LEN 16
#define NUM_HOP_CHANNELS 16
#define FIRST_DELAY_US 50000
#define SETUP_DELAY_US 150
#define PACKET_PERIOD_US 4000
#define RETRY_DELAY_US 100
#define BIND_PACKETS 5
// BIND_PACKETS at 4 ms each make these 20 ms, so the two change together; the callback ends the
// bind state itself after the last packet.
#define BIND_TIME_MS 20
#define UNBOUND_LED_COUNT 250
// Blink periods in packets: above the slowest the LED is steadily on, at
// or below the fastest steadily off.
#define LED_PERIOD_START 512
#define LED_PERIOD_ON 513
#define LED_PERIOD_OFF 63
#define CHAN_MAX 10000

enum {
    V202_INIT2 = 0,
    V202_INIT2_NO_BIND,
    V202_BIND1,
    V202_BIND2,
    V202_DATA,
};

enum {
    FLAG_CAMERA = 0x01,
    FLAG_VIDEO = 0x02,
    FLAG_FLIP = 0x04,
    FLAG_UNK9 = 0x08,
    FLAG_LED = 0x10,
    FLAG_UNK10 = 0x20,
    FLAG_BIND = 0xC0,
};

static const char* v202_opts[] = {
    "Re-bind", "No", "Yes", nullptr,
    nullptr,
};
enum { PROTOOPTS_STARTBIND = 0 };

static const u8 freq_hopping[4][NUM_HOP_CHANNELS] = {
    {39, 27, 57, 40, 36, 34, 46, 54, 25, 33, 41, 20, 30, 18, 45, 24},
    {46, 51, 37, 56, 25, 18, 24, 22, 42, 28, 31, 55, 47, 35, 52, 16},
    {17, 26, 53, 36, 40, 24, 37, 42, 50, 44, 20, 39, 54, 52, 28, 23},
    {34, 39, 23, 57, 52, 40, 43, 29, 24, 42, 33, 56, 16, 38, 32, 31},
};

static const u8 rx_tx_addr[5] = {0x66, 0x88, 0x68, 0x68, 0x68};
static const u8 rx_p1_addr[5] = {0x88, 0x66, 0x86, 0x86, 0x86};

// Used by the timer callback only, once a start has set them.
static u8 packet[PACKET_LEN];
static struct nrf24l01_send sending;
static u8 tx_id[3];
static u8 rf_ch_num;  // 0..31: two packets per hop channel
// Two uses: bind packets still to send in V202_BIND2, then calls left until the next LED toggle in
// V202_DATA. The switch between the phases has to reload it.
static u16 counter;
static u32 packet_counter;
static u16 led_blink_count;
static u8 throttle, rudder, elevator, aileron, flags;
static u8 phase;
static u8 rf_channels[NUM_HOP_CHANNELS];
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

// The chip stays powered down through this setup; v202_init2 sets the power-up bit in the first
// callback, 50 ms after the start.
static void v202_init(void)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0C);  // 2-byte CRC, powered down
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);   // no auto-acknowledge
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x3F);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);  // 5-byte addresses
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0xFF);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, 0x08);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);  // clear the interrupt flags
    NRF24L01_WriteReg(NRF24L01_0C_RX_ADDR_P2, 0xC3);
    NRF24L01_WriteReg(NRF24L01_0D_RX_ADDR_P3, 0xC4);
    NRF24L01_WriteReg(NRF24L01_0E_RX_ADDR_P4, 0xC5);
    NRF24L01_WriteReg(NRF24L01_0F_RX_ADDR_P5, 0xC6);
    for (u8 reg = NRF24L01_11_RX_PW_P0; reg <= NRF24L01_16_RX_PW_P5; reg++)
        NRF24L01_WriteReg(reg, PACKET_LEN);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, rx_tx_addr, sizeof(rx_tx_addr));
    NRF24L01_WriteRegisterMulti(NRF24L01_0B_RX_ADDR_P1, rx_p1_addr, sizeof(rx_p1_addr));
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, rx_tx_addr, sizeof(rx_tx_addr));
    NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, "");
}

static void v202_init2(void)
{
    NRF24L01_FlushTx();
    sending.sent = 0;
    rf_ch_num = 0;
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // powered up, transmitter
}

// The seed is constant, so a fixed ID gives the same link ID on each start and a bound receiver
// still knows it. The fixed ID goes in low byte first; 0 adds nothing, so models without one share
// a single ID.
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
    tx_id[0] = (u8)(lfsr >> 16);
    tx_id[1] = (u8)(lfsr >> 8);
    tx_id[2] = (u8)lfsr;

    const u8 sum = (u8)(tx_id[0] + tx_id[1] + tx_id[2]);
    const u8* row = freq_hopping[sum & 0x03];
    // The mask lets bit 1 through but the shift drops it, so the increment is bits 2 to 4 of the
    // sum, 0 to 7. A sum of 0x0E picks row 2 and increment 3, and the first channel is 17 + 3 =
    // 20.
    const u8 increment = (u8)((sum & 0x1E) >> 2);
    for (int i = 0; i < NUM_HOP_CHANNELS; i++) {
        const u8 v = (u8)(row[i] + increment);
        // Channels on a multiple of 16 are avoided.
        rf_channels[i] = (v & 0x0F) ? v : (u8)(v - 3);
    }
}

// 0 at -100 %, 128 at the centre, 255 at +100 %.
static u8 convert_channel(int num)
{
    s32 c = Channels[num];
    if (c > CHAN_MAX)
        c = CHAN_MAX;
    else if (c < -CHAN_MAX)
        c = -CHAN_MAX;
    // The clamp keeps the sum within 1 to 511, so the shift never sees a negative value and the
    // result fits a byte: +50 % gives 127 + 256 = 383, halved to 191.
    return (u8)((c * 255 / CHAN_MAX + 256) >> 1);
}

// Bit 7 is the direction, the rest the distance from the centre.
static u8 sign_magnitude(u8 a) { return a < 128 ? (u8)(127 - a) : a; }

// Touches one bit only, so the LED bit kept by update_led survives from packet to packet. A
// channel at exactly 0 counts as off.
static void set_flag(int channel, u8 flag)
{
    if (Channels[channel] > 0)
        flags |= flag;
    else
        flags &= (u8)~flag;
}

// Packets per LED toggle from channel 5: 512 at -100 %, 64 at +100 %.
// Beyond +100 % the period would go below zero; held at 0 it stays in the
// steady-off range with everything from +100 % up.
static u16 led_period(s32 c)
{
    // The formula gives 512 and 64 at the two ends, which update_led would still blink, so the
    // exact ends get values just past its limits.
    if (c == -CHAN_MAX)
        return LED_PERIOD_ON;
    if (c == CHAN_MAX)
        return LED_PERIOD_OFF;
    const s32 period = 288 - c * 448 / 20000;
    return (u16)(period < 0 ? 0 : period);
}

static void read_controls(void)
{
    throttle = convert_channel(2);
    rudder = sign_magnitude(convert_channel(3));
    elevator = sign_magnitude(convert_channel(1));
    aileron = sign_magnitude(convert_channel(0));

    set_flag(5, FLAG_FLIP);
    set_flag(6, FLAG_CAMERA);
    set_flag(7, FLAG_VIDEO);
    set_flag(8, FLAG_UNK9);
    set_flag(9, FLAG_UNK10);

    const u16 period = led_period(Channels[4]);
    // A period shorter than the count still running cuts the count, so a faster blink shows at
    // once: 400 calls left become 100 when the period drops to 100.
    if (period != led_blink_count) {
        if (counter > period)
            counter = period;
        led_blink_count = period;
    }

    if ((packet_counter & 0xFF) == 1) {
        tfp_printf("Raw channels: %d, %d, %d, %d, %d, %d, %d, %d\n", Channels[0], Channels[1], Channels[2],
                   Channels[3], Channels[4], Channels[5], Channels[6], Channels[7]);
        tfp_printf("Aileron %d, elevator %d, throttle %d, rudder %d, led_blink_count %d\n", aileron, elevator,
                   throttle, rudder, led_blink_count);
    }
}

static void send_packet(int bind)
{
    if (bind) {
        memset(packet, 0, sizeof(packet));
    } else {
        read_controls();
        packet[0] = throttle;
        packet[1] = rudder;
        packet[2] = elevator;
        packet[3] = aileron;
        packet[4] = packet[5] = packet[6] = 0x40;  // trims centred
    }
    packet[7] = tx_id[0];
    packet[8] = tx_id[1];
    packet[9] = tx_id[2];
    packet[10] = packet[11] = packet[12] = packet[13] = 0;
    packet[14] = bind ? (u8)FLAG_BIND : flags;
    // The check byte is the low byte of the sum over bytes 0 to 14, so it has to come after the
    // flags. An ID of 0x34, 0x56, 0x78 in a bind packet sums to 0x1C2 and sends 0xC2.
    u8 sum = 0;
    for (int i = 0; i < PACKET_LEN - 1; i++)
        sum = (u8)(sum + packet[i]);
    packet[15] = sum;

    // Slots 0 and 1 use hop channel 0, slots 30 and 31 channel 15. The slot moves only when a
    // packet is handed over, so a retry skips no hop; a full cycle is 32 packets, 128 ms.
    const u8 rf_ch = rf_channels[rf_ch_num >> 1];
    rf_ch_num = (rf_ch_num + 1) & 0x1F;
    NRF24L01_SendOn(&sending, rf_ch, packet, PACKET_LEN);
    packet_counter++;

    // A new power setting takes effect at the start of a hop cycle.
    if (rf_ch_num == 0 && Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static void update_led(void)
{
    if (led_blink_count > LED_PERIOD_START) {
        flags |= FLAG_LED;
    } else if (led_blink_count <= LED_PERIOD_OFF) {
        flags &= (u8)~FLAG_LED;
    } else if (--counter == 0) {
        // A period of 288 keeps the LED 288 calls on and 288 off, about 1.15 s each.
        counter = led_blink_count;
        flags ^= FLAG_LED;
    }
}

static u16 v202_callback(void)
{
    switch (phase) {
    case V202_INIT2:
        v202_init2();
        MUSIC_Play(MUSIC_TELEMALARM1);
        phase = V202_BIND2;
        return SETUP_DELAY_US;
    case V202_INIT2_NO_BIND:
        v202_init2();
        phase = V202_DATA;
        return SETUP_DELAY_US;
    case V202_BIND2:
        // Nothing has been counted or hopped yet, so the return simply asks again 100 us later for
        // the same packet.
        if (NRF24L01_StillPending(&sending))
            return RETRY_DELAY_US;
        send_packet(1);
        if (--counter == 0) {
            phase = V202_DATA;
            // From here on the counter times the LED; the 0 left by the bind countdown would wrap
            // at the next decrement in update_led.
            counter = led_blink_count;
            flags = 0;
            PROTOCOL_SetBindState(0);
            MUSIC_Play(MUSIC_DONE_BINDING);
        }
        break;
    case V202_DATA:
        update_led();
        if (NRF24L01_StillPending(&sending))
            return RETRY_DELAY_US;
        send_packet(0);
        break;
    default:
        break;
    }
    return PACKET_PERIOD_US;
}

static void initialize(int bind)
{
    // The callback shares its statics with this function without a lock, so the timer stops first
    // and restarts only when the ID, the hop channels and the phase are set.
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    packet_counter = 0;
    led_blink_count = LED_PERIOD_START;
    sending.reported = 0;
    flags = 0;
    v202_init();
    if (bind) {
        phase = V202_INIT2;
        counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        phase = V202_INIT2_NO_BIND;
        counter = UNBOUND_LED_COUNT;
    }
    set_tx_id();
    armed_cb = v202_callback;
    CLOCK_StartTimer(FIRST_DELAY_US, v202_callback);
}

u16 V202_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

// Numbers travel in the pointer return type; the caller has to know by command whether it gets a
// number or an address.
static const void* result(intptr_t value) { return (const void*)value; }

const void* V202_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize(Model.proto_opts[PROTOOPTS_STARTBIND] != 0);
        return result(0);
    case PROTOCMD_BIND:
        initialize(1);
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(0);
    case PROTOCMD_NUMCHAN:
        return result(10);
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(6);
    case PROTOCMD_GETOPTIONS:
        return v202_opts;
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
