// H377 receivers over the nRF24L01 / BK2421: the HiSky packet and cycle,
// with the address and first hop channel taken from one of nine built-in
// sets, hop channels 3 apart, and a single bind packet. It tells the
// console about nearly every step it takes.
#include "protocol/h377_nrf24l01.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "misc.h"
#include "protocol/hisky_cycle.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define NUM_SETS 9
#define FIRST_DELAY_US 1000
#define BIND_PACKETS 5
#define BIND_TIME_MS 8000
// Fixed IDs 100..108, one for each set, bind on every start.
#define BINDING_ID_MIN 100
#define BINDING_ID_MAX 108

#define TAG "=>H377 : "

static const u8 binding_ch = 80;
static const u8 binding_adr_rf[HISKY_ADDR_LEN] = {0x32, 0xAA, 0x45, 0x45, 0x78};

// Sets 2 and 7 are the same.
static const u8 rf_adr_buf_data[NUM_SETS][HISKY_ADDR_LEN] = {
    {0xAD, 0x9A, 0xA6, 0x69, 0xB2}, {0x92, 0x9A, 0x9D, 0x69, 0x99}, {0x92, 0xB2, 0x9D, 0x69, 0x9A},
    {0xAD, 0x9A, 0x5A, 0x69, 0x96}, {0x95, 0x9A, 0x52, 0x69, 0x99}, {0x52, 0x52, 0x52, 0x69, 0xB9},
    {0x52, 0x52, 0x52, 0x52, 0x55}, {0x92, 0xB2, 0x9D, 0x69, 0x9A}, {0x96, 0x9A, 0x45, 0x69, 0xB2},
};
static const u8 hopping_frequency_data[NUM_SETS] = {28, 27, 29, 17, 14, 13, 1, 29, 21};
static const u8 bind_buf_arry_data[NUM_SETS][4] = {
    {0xCF, 0x1C, 0x19, 0x1A}, {0xFF, 0x48, 0x19, 0x19}, {0xF3, 0x4D, 0x19, 0x19},
    {0x9E, 0x1F, 0x19, 0x19}, {0x8D, 0x3D, 0x19, 0x19}, {0xBD, 0x23, 0x19, 0x19},
    {0xF3, 0x28, 0x19, 0x19}, {0xF3, 0x4D, 0x19, 0x19}, {0x82, 0x8D, 0x19, 0x19},
};

static const struct hisky_protocol h377 = {TAG, binding_adr_rf, binding_ch, 1};

static int select_ch_id;  // set by a start
static struct hisky_cycle cycle;
static u16 (*armed_cb)(void);

// Each console line goes out in one write, so a line printed on the tick
// meanwhile cannot split it.
static void initialize_tx_id(void)
{
    u8* rf_adr_buf = cycle.rf_adr_buf;
    memcpy(rf_adr_buf, rf_adr_buf_data[select_ch_id], HISKY_ADDR_LEN);
    tfp_printf("=2" TAG "Effective id(rf_adr_buf): 0x%02X(%d), 0x%02X(%d), 0x%02X(%d), 0x%02X(%d), 0x%02X(%d)\r\n",
               rf_adr_buf[0], rf_adr_buf[0], rf_adr_buf[1], rf_adr_buf[1], rf_adr_buf[2], rf_adr_buf[2],
               rf_adr_buf[3], rf_adr_buf[3], rf_adr_buf[4], rf_adr_buf[4]);

    tfp_printf(TAG "calc_fh_channels\n");
    u8* hopping_frequency = cycle.hopping_frequency;
    hopping_frequency[0] = hopping_frequency_data[select_ch_id];
    for (int i = 1; i < HISKY_NUM_HOP_CHANNELS; i++)
        hopping_frequency[i] = (u8)(hopping_frequency[i - 1] + 3);
    char line[40 + 12 * HISKY_NUM_HOP_CHANNELS];
    strcpy(line, TAG "FH Seq(hopping_frequency): ");
    for (int i = 0; i < HISKY_NUM_HOP_CHANNELS; i++) {
        const size_t len = strlen(line);
        tfp_snprintf(line + len, (int)(sizeof(line) - len), "%d(0x%02x), ", hopping_frequency[i], hopping_frequency[i]);
    }
    tfp_printf("%s \r\n", line);
}

// The one bind packet: the address, the first hop channel and four bytes
// of the set.
static void build_binding_packet(void)
{
    u8* bind_buf_arry = cycle.bind_buf_arry[0];
    memcpy(bind_buf_arry, cycle.rf_adr_buf, HISKY_ADDR_LEN);
    bind_buf_arry[5] = cycle.hopping_frequency[0];
    memcpy(&bind_buf_arry[6], bind_buf_arry_data[select_ch_id], 4);

    tfp_printf("==>bind_buf_arry\n");
    char line[16 * HISKY_PAYLOAD_LEN + 2];
    line[0] = '\0';
    for (int i = 0; i < HISKY_PAYLOAD_LEN; i++) {
        const size_t len = strlen(line);
        tfp_snprintf(line + len, (int)(sizeof(line) - len), " 0x%02x(%d), ", bind_buf_arry[i], bind_buf_arry[i]);
    }
    tfp_printf("%s\n", line);
    tfp_printf("<==bind_buf_arry\n");
}

static u16 h377_cb(void) { return HISKY_CycleStep(&cycle); }

// Without a fixed ID the set comes from the generator fed 0..4, which
// always lands on set 0.
static int default_set(void)
{
    u32 lfsr = 0x7649ECA9;
    for (u8 b = 0; b < 5; b++)
        update_lfsr(&lfsr, b);
    return (int)(lfsr % NUM_SETS);
}

static void initialize(int bind)
{
    const u32 fixed = Model.fixed_id;
    tfp_printf(TAG "initialize, bind=0x%02x, Model.fixed_id=0x%02x \n", bind, (unsigned)fixed);
    select_ch_id = fixed ? (int)(fixed % NUM_SETS) : default_set();
    tfp_printf(TAG "select_ch_id = %d \n", select_ch_id);
    CLOCK_StopTimer();
    HISKY_CycleReset(&cycle, &h377);
    initialize_tx_id();
    build_binding_packet();
    tfp_printf(TAG "h377_init\n");
    HISKY_InitChip(&cycle);
    if (bind || !fixed || (fixed >= BINDING_ID_MIN && fixed <= BINDING_ID_MAX)) {
        tfp_printf(TAG "initialize((bind || ! Model.fixed_id) \n");
        cycle.counter = BIND_PACKETS;
        PROTOCOL_SetBindState(BIND_TIME_MS);
    } else {
        cycle.counter = 0;
    }
    tfp_printf(TAG "counter = %d\n", cycle.counter);
    armed_cb = h377_cb;
    CLOCK_StartTimer(FIRST_DELAY_US, h377_cb);
}

u16 H377_RunCallback(void) { return armed_cb ? armed_cb() : 0; }

static const void* result(intptr_t value) { return (const void*)value; }

const void* H377_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
        initialize(0);
        tfp_printf(TAG "cmd %d PROTOCMD_INIT\n", cmd);
        return result(0);
    case PROTOCMD_BIND:
        initialize(1);
        tfp_printf(TAG "cmd %d PROTOCMD_BIND\n", cmd);
        return result(0);
    case PROTOCMD_DEINIT:
    case PROTOCMD_RESET:
        CLOCK_StopTimer();
        return result(NRF24L01_Reset() ? 1 : -1);
    case PROTOCMD_CHECK_AUTOBIND:
        tfp_printf(TAG "cmd %d PROTOCMD_CHECK_AUTOBIND\n", cmd);
        return result(0);
    case PROTOCMD_NUMCHAN:
        tfp_printf(TAG "cmd %d PROTOCMD_NUMCHAN\n", cmd);
        return result(6);
    case PROTOCMD_DEFAULT_NUMCHAN:
        tfp_printf(TAG "cmd %d PROTOCMD_DEFAULT_NUMCHAN\n", cmd);
        return result(6);
    case PROTOCMD_CURRENT_ID:
        tfp_printf(TAG "cmd %d PROTOCMD_CURRENT_ID\n", cmd);
        return result((intptr_t)Model.fixed_id);
    case PROTOCMD_TELEMETRYSTATE:
        tfp_printf(TAG "cmd %d PROTOCMD_TELEMETRYSTATE\n", cmd);
        return result(PROTO_TELEM_UNSUPPORTED);
    default:
        return result(0);
    }
}
