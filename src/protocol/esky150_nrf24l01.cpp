// ESky 150 helicopters over the nRF24L01 / BK2421: a 15-byte packet every
// 4.8 ms at 2 Mbit/s without auto-acknowledge, alternating between two
// channels that the transmitter ID picks. There is no binding: the
// addresses are fixed and the receiver learns the channels from the
// packets, which carry them.
#include "protocol/nrf24_cmds.h"
#include "protocol/esky150_nrf24l01.h"

#include <atomic>
#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define PACKET_LEN 15
#define ADDR_LEN 4
#define NUM_RF_CHANNELS 2
#define FIRST_DELAY_US 50000
#define SETUP_DELAY_US 150
#define PACKET_PERIOD_US 4800
#define RETRY_DELAY_US 100
#define SERIAL_LEN 12
#define CHAN_MAX 10000

enum {
    ESKY150_INIT2 = 0,
    ESKY150_DATA,
};

static const u8 rx_addr[ADDR_LEN] = {0x73, 0x73, 0x74, 0x63};
static const u8 tx_addr[ADDR_LEN] = {0x71, 0x0A, 0x31, 0xF4};

// Used by the timer callback only, once a start has set them.
static u8 packet[PACKET_LEN];
static struct nrf24l01_send sending;
static u8 tx_id[4];
static u8 rf_ch_num;  // 0 or 1: the channel of the next packet
static u8 packet_count;
static u32 total_packets;
static u16 throttle, rudder, elevator, aileron;
static u8 hopping_frequency[NUM_RF_CHANNELS];
static u8 phase;
// The power last applied; also written by PROTOCMD_SET_TXPOWER on the
// main thread while the timer runs.
static std::atomic<u8> tx_power;
static u16 (*armed_cb)(void);

static void esky150_init(void)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0C);  // 2-byte CRC, powered down
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);   // no auto-acknowledge
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x02);  // 4-byte addresses
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x00);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_SetBitrate(NRF24L01_BR_2M);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, rx_addr, ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, tx_addr, ADDR_LEN);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);  // clear the interrupt flags
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, PACKET_LEN);
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x01);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    NRF24L01_SetupBK2421(&BK2421_ROWS_NO_ZEROS, "");
}

static void esky150_init2(void)
{
    NRF24L01_FlushTx();
    NRF24L01_FlushRx();
    sending.sent = 0;
    packet_count = 0;
    rf_ch_num = 0;
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);  // powered up, transmitter
}

static void initialize_tx_id(void)
{
    u32 lfsr = 0xB2C54A2F;
    u8 serial[SERIAL_LEN];
    MCU_SerialNumber(serial, SERIAL_LEN);
    tfp_printf("Manufacturer id: ");
    for (int i = 0; i < SERIAL_LEN; i++) {
        tfp_printf("%02X", serial[i]);
        rand32_r(&lfsr, serial[i]);
    }
    tfp_printf("\r\n");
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

    // Two channels 40 apart.
    const u8 s = (u8)(lfsr % 37);
    hopping_frequency[0] = (u8)(s + 2);
    hopping_frequency[1] = (u8)(s + 42);
    tfp_printf("Using channels %02d and %02d\n", hopping_frequency[0], hopping_frequency[1]);
}

// 1000 at -100 %, 1500 at the centre, 2000 at +100 %.
static u16 convert_channel(int num)
{
    s32 c = Channels[num];
    if (c > CHAN_MAX)
        c = CHAN_MAX;
    else if (c < -CHAN_MAX)
        c = -CHAN_MAX;
    return (u16)(c * 500 / CHAN_MAX + 1500);
}

static void read_controls(void)
{
    throttle = convert_channel(0);
    aileron = convert_channel(1);
    elevator = convert_channel(2);
    rudder = convert_channel(3);
}

static void put_u16(u8* at, u16 value)
{
    at[0] = (u8)(value >> 8);
    at[1] = (u8)value;
}

static void send_packet(void)
{
    const u8 rf_ch = hopping_frequency[rf_ch_num];
    rf_ch_num = (u8)(1 - rf_ch_num);
    read_controls();
    packet[0] = hopping_frequency[0];
    packet[1] = hopping_frequency[1];
    put_u16(packet + 2, throttle);
    put_u16(packet + 4, aileron);
    put_u16(packet + 6, elevator);
    put_u16(packet + 8, rudder);
    packet[10] = 0x00;
    packet[11] = 0xD8;
    packet[12] = 0x18;
    packet[13] = 0xF8;
    u8 sum = 0;
    for (int i = 0; i < PACKET_LEN - 1; i++)
        sum = (u8)(sum + packet[i]);
    packet[14] = sum;

    NRF24L01_SendOn(&sending, rf_ch, packet, PACKET_LEN);
    total_packets++;

    // A new power setting takes effect when both channels have had a packet.
    if (rf_ch_num == 0 && Model.tx_power != tx_power.load(std::memory_order_relaxed)) {
        tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
        NRF24L01_SetPower(Model.tx_power);
    }
}

static u16 esky150_callback(void)
{
    if (phase == ESKY150_INIT2) {
        esky150_init2();
        phase = ESKY150_DATA;
        return SETUP_DELAY_US;
    }
    if (NRF24L01_StillPending(&sending))
        return RETRY_DELAY_US;
    send_packet();
    return PACKET_PERIOD_US;
}

static void initialize(void)
{
    CLOCK_StopTimer();
    tx_power.store((u8)Model.tx_power, std::memory_order_relaxed);
    total_packets = 0;
    sending.reported = 0;
    esky150_init();
    initialize_tx_id();
    // Every start, a restart too, begins with the second set-up.
    phase = ESKY150_INIT2;
    armed_cb = esky150_callback;
    CLOCK_StartTimer(FIRST_DELAY_US, esky150_callback);
}

u16 ESKY150_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* ESKY150_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND:
        initialize();
        return result(0);
    case PROTOCMD_CHECK_AUTOBIND:
        return result(1);
    case PROTOCMD_NUMCHAN:
    case PROTOCMD_DEFAULT_NUMCHAN:
        return result(4);
    default:
        return NRF24_CommonCmds(cmd, &tx_power);
    }
}
