// The radio test: keys one chosen chip, on a fixed channel at a fixed
// power and rate, with a 16-byte packet that is all zeros but for a
// packet count in its first byte, so the signal can be measured on the
// bench. It needs no module of its own; a chip that is not fitted is left
// alone. Every option change restarts it, so a new radio, power, channel
// or rate takes effect at once.
#include "protocol/testrf.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "protocol/a7105_setup.h"
#include "protocol/flysky_a7105.h"
#include "protocol/protocol.h"
#include "protocol/skyartec_cc2500.h"
#include "protocol/spi/a7105.h"
#include "protocol/spi/cc2500.h"
#include "protocol/spi/cyrf6936.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

#define FIRST_DELAY_US 20000
#define PACKET_LEN 16

// The option ranges; the texts below are made from the same numbers so
// that the clamp and the option page agree.
#define POWER_MIN TXPOWER_100uW
#define POWER_MAX TXPOWER_150mW
#define CHANNEL_MIN 1
#define CHANNEL_MAX 85
#define RATE_MIN_MS 5
#define RATE_MAX_MS 50

#define TEXT_(x) #x
#define TEXT(x) TEXT_(x)

// "Radio" lists the chips in the order of their module numbers.
static const char* const testrf_opts[] = {
    "Radio",      "CYRF6936",        "A7105",           "CC2500", "NRF24L01", nullptr,
    "Tx Power",   "0",               "7",               nullptr,
    "RF Channel", TEXT(CHANNEL_MIN), TEXT(CHANNEL_MAX), nullptr,
    "Rate(ms)",   TEXT(RATE_MIN_MS), TEXT(RATE_MAX_MS), nullptr,
    nullptr,
};
enum { TESTRF_RF, TESTRF_POWER, TESTRF_RFCHAN, TESTRF_RFRATE };
static_assert(POWER_MIN == 0 && POWER_MAX == 7, "the Tx Power texts are the power levels");

static const u8 cyrf_sop_code[8] = {0x3C, 0x37, 0xCC, 0x91, 0xE2, 0xF8, 0xCC, 0x91};

// Taken from the options by a start, which stops the timer first; read by
// the callback afterwards.
static u8 radio;     // the module keyed, CYRF6936 .. NRF24L01
static u8 power;     // enum TxPower
static u8 channel;   // the chip's channel number
static u16 rate_us;  // between two packets
static u8 packet[PACKET_LEN];
static u8 armed;  // a start has set up what the callback reads

// ---- Options as used ----------------------------------------------------------------

static s32 clamp(s32 v, s32 min, s32 max) { return v < min ? min : v > max ? max : v; }

// A value outside its range (the record holds any s16, whoever wrote
// it) is used at the nearest bound, so the rate always fits the
// timer's 16 bits. Options never edited are all 0, and 0 keeps its plain
// meaning: channel 0, and no wait between packets, so the callback runs
// on every scheduler tick.
static void take_options(void)
{
    const s16* opts = Model.proto_opts;
    power = (u8)clamp(opts[TESTRF_POWER], POWER_MIN, POWER_MAX);
    channel = opts[TESTRF_RFCHAN] == 0 ? 0 : (u8)clamp(opts[TESTRF_RFCHAN], CHANNEL_MIN, CHANNEL_MAX);
    rate_us = opts[TESTRF_RFRATE] == 0 ? 0 : (u16)(clamp(opts[TESTRF_RFRATE], RATE_MIN_MS, RATE_MAX_MS) * 1000);
}

static int fitted(int module) { return Transmitter.module_enable[module].port != 0; }

// ---- Chip set-ups, each leaving its chip in transmit mode -------------------------------

static void init_cyrf(void)
{
    static const u8 regs[][2] = {
        {CYRF_1D_MODE_OVERRIDE, 0x38}, {CYRF_03_TX_CFG, 0x08},         {CYRF_06_RX_CFG, 0x4A},
        {CYRF_0B_PWR_CTRL, 0x00},      {CYRF_10_FRAMING_CFG, 0xA4},    {CYRF_11_DATA32_THOLD, 0x05},
        {CYRF_12_DATA64_THOLD, 0x0E},  {CYRF_1B_TX_OFFSET_LSB, 0x55},  {CYRF_1C_TX_OFFSET_MSB, 0x05},
        {CYRF_32_AUTO_CAL_TIME, 0x3C}, {CYRF_35_AUTOCAL_OFFSET, 0x14}, {CYRF_39_ANALOG_CTRL, 0x01},
        {CYRF_1E_RX_OVERRIDE, 0x10},   {CYRF_1F_TX_OVERRIDE, 0x00},    {CYRF_01_TX_LENGTH, 0x10},
        {CYRF_0F_XACT_CFG, 0x10},      {CYRF_27_CLK_OVERRIDE, 0x02},   {CYRF_28_CLK_EN, 0x02},
        {CYRF_0F_XACT_CFG, 0x28},
    };
    for (const auto& r : regs)
        CYRF_WriteRegister(r[0], r[1]);
    CYRF_ConfigRFChannel(channel);
    CYRF_ConfigCRCSeed(0);
    CYRF_ConfigSOPCode(cyrf_sop_code);
    CYRF_SetTxRxMode(TX_EN);
}

// The Flysky set-up, keyed at the test's power by the first packet rather
// than at the model's. A calibration that fails ends the set-up there.
static void init_a7105(void)
{
    if (!A7105SETUP_Calibrate(&FLYSKY_SETUP))
        return;
    A7105_SetTxRxMode(TX_EN);
    A7105_Strobe(A7105_STANDBY);
}

static void init_cc2500(void)
{
    SKYARTEC_WriteRegisters();
    CC2500_WriteReg(CC2500_0A_CHANNR, channel);
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(power);
    CC2500_Strobe(CC2500_SFTX);
    CC2500_Strobe(CC2500_SFRX);
    CC2500_Strobe(CC2500_SXOFF);
    CC2500_Strobe(CC2500_SIDLE);
}

static void init_nrf(void)
{
    static const u8 rx_addr_p2_p5[4] = {0xC3, 0xC4, 0xC5, 0xC6};
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0A);  // 8-bit CRC, powered up
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x3F);
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x3F);
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);
    NRF24L01_WriteReg(NRF24L01_04_SETUP_RETR, 0x1A);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    for (int i = 0; i < 4; i++)
        NRF24L01_WriteReg((u8)(NRF24L01_0C_RX_ADDR_P2 + i), rx_addr_p2_p5[i]);
    for (int i = 0; i < 6; i++)
        NRF24L01_WriteReg((u8)(NRF24L01_11_RX_PW_P0 + i), PACKET_LEN);
    NRF24L01_WriteReg(NRF24L01_17_FIFO_STATUS, 0x00);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_Activate(0x73);
    NRF24L01_WriteReg(NRF24L01_1C_DYNPD, 0x3F);
    NRF24L01_WriteReg(NRF24L01_1D_FEATURE, 0x07);
    NRF24L01_SetupBK2421(&BK2421_ROWS_YD717, nullptr);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, channel);
    NRF24L01_SetPower(power);
    NRF24L01_SetTxRxMode(TX_EN);
}

// ---- The callback -------------------------------------------------------------------

static void set_power(void)
{
    switch (radio) {
    case CYRF6936: CYRF_SetPower(power); break;
    case A7105: A7105_SetPower(power); break;
    case CC2500: CC2500_SetPower(power); break;
    case NRF24L01: NRF24L01_SetPower(power); break;
    }
}

static u16 testrf_cb(void)
{
    // The count wraps, so the power is applied again every 256 packets.
    packet[0]++;
    if (packet[0] == 1)
        set_power();
    switch (radio) {
    case CYRF6936: CYRF_WriteDataPacketLen(packet, PACKET_LEN); break;
    case A7105: A7105_WriteData(packet, PACKET_LEN, channel); break;
    case CC2500: CC2500_WriteData(packet, PACKET_LEN); break;
    case NRF24L01:
        NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x30);  // clear the sent and retries flags
        NRF24L01_FlushTx();
        NRF24L01_WritePayload(packet, PACKET_LEN);
        break;
    }
    return rate_us;
}

u16 TESTRF_RunCallback(void) { return armed ? testrf_cb() : 0; }

// ---- Commands -------------------------------------------------------------------

// Every fitted chip is reset, whichever one the test keyed, so none keeps
// transmitting after it.
static void deinit(void)
{
    static const u8 order[] = {CYRF6936, NRF24L01, A7105, CC2500};
    CLOCK_StopTimer();
    armed = 0;
    for (u8 module : order) {
        if (!fitted(module))
            continue;
        PROTOCOL_SetSwitch(module);
        switch (module) {
        case CYRF6936: CYRF_Reset(); break;
        case NRF24L01: NRF24L01_Reset(); break;
        case A7105: A7105_Reset(); break;
        case CC2500: CC2500_Reset(); break;
        }
    }
}

static void initialize(void)
{
    deinit();
    const s16 chosen = Model.proto_opts[TESTRF_RF];
    // A value past the module table names nothing that could be fitted.
    if (chosen < 0 || chosen >= TX_MODULE_LAST || !fitted(chosen))
        return;
    tfp_printf("TestRF: Proto: %d\n", chosen);
    if (chosen > NRF24L01)
        return;  // the switch module is no radio
    radio = (u8)chosen;
    take_options();
    memset(packet, 0, sizeof(packet));
    // The framework routes the chip select to no module for a protocol
    // that needs none; the test's chip needs it.
    PROTOCOL_SetSwitch(radio);
    switch (radio) {
    case CYRF6936: init_cyrf(); break;
    case A7105: init_a7105(); break;
    case CC2500: init_cc2500(); break;
    case NRF24L01: init_nrf(); break;
    }
    armed = 1;
    CLOCK_StartTimer(FIRST_DELAY_US, testrf_cb);
}

static const void* result(intptr_t value) { return (const void*)value; }

const void* TESTRF_Cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_INIT:
    case PROTOCMD_BIND: initialize(); return result(0);
    case PROTOCMD_SETOPTIONS:
        // Through the framework, so the restart keeps its safety check.
        PROTOCOL_Init(0);
        return result(0);
    case PROTOCMD_DEINIT: deinit(); return result(0);
    case PROTOCMD_CHECK_AUTOBIND: return result(1);
    case PROTOCMD_NUMCHAN: return result(12);
    case PROTOCMD_DEFAULT_NUMCHAN: return result(6);
    case PROTOCMD_GETOPTIONS: return testrf_opts;
    case PROTOCMD_TELEMETRYSTATE: return result(PROTO_TELEM_UNSUPPORTED);
    default: return result(0);
    }
}
