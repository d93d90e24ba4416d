/*
 * Keeps no state of its own: each protocol passes in its register values and holds the trim
 * record, and the rest comes from Model. A start reads the trim from the options and writes it
 * with the register table; later FRSKY_SetFrequency compares the options with that record and
 * updates the chip on a difference. The record must therefore match what the chip holds, or a
 * change would be missed. For binding, FRSKY_BindPacketHead fills the first six bytes and
 * FRSKY_SendBindPacket transmits the buffer.
 */
#include "protocol/frsky_common.h"

#include "config/model.h"
#include "misc.h"
#include "protocol/spi/cc2500.h"
#include "target.h"

#define SERIAL_BYTES 12

u32 FRSKY_TxId(void)
{
    // The seed and the feeding order are part of the ID: changing either gives other IDs, and
    // receivers already bound would no longer match.
    u32 id = 0x7649ECA9;
    u8 serial[SERIAL_BYTES];
    MCU_SerialNumber(serial, SERIAL_BYTES);
    for (int i = 0; i < SERIAL_BYTES; i++)
        rand32_r(&id, serial[i]);
    for (int i = 0; i < 4; i++)
        rand32_r(&id, (u8)(Model.fixed_id >> (8 * i)));
    return rand32_r(&id, 0);
}

void FRSKY_TrimFromOptions(const struct frsky_radio* radio, struct frsky_trim* trim)
{
    trim->course = (s8)Model.proto_opts[radio->opt_course];
    trim->fine = (s8)Model.proto_opts[radio->opt_fine];
}

// The sum is cut to one byte with no carry into FREQ1: a trim of -10 with an offset of 5 gives -5,
// written as 0xFB.
static u8 freq0(const struct frsky_radio* radio, const struct frsky_trim* trim)
{
    return (u8)(trim->course + radio->freq0_offset);
}

void FRSKY_InitChip(const struct frsky_radio* radio, const struct frsky_trim* trim, u8 agcctrl2)
{
    // The entries written as 0 take their values from the arguments.
    static const u8 regs[][2] = {
        {CC2500_17_MCSM1, 0x0C},    {CC2500_18_MCSM0, 0x18},    {CC2500_06_PKTLEN, 0},
        {CC2500_07_PKTCTRL1, 0x04}, {CC2500_08_PKTCTRL0, 0x05}, {CC2500_3E_PATABLE, 0},
        {CC2500_0B_FSCTRL1, 0x08},  {CC2500_0C_FSCTRL0, 0},     {CC2500_0D_FREQ2, 0x5C},
        {CC2500_0E_FREQ1, 0},       {CC2500_0F_FREQ0, 0},       {CC2500_10_MDMCFG4, 0xAA},
        {CC2500_11_MDMCFG3, 0},     {CC2500_12_MDMCFG2, 0},     {CC2500_13_MDMCFG1, 0x23},
        {CC2500_14_MDMCFG0, 0x7A},  {CC2500_15_DEVIATN, 0},     {CC2500_19_FOCCFG, 0x16},
        {CC2500_1A_BSCFG, 0x6C},    {CC2500_1B_AGCCTRL2, 0},    {CC2500_1C_AGCCTRL1, 0x40},
        {CC2500_1D_AGCCTRL0, 0x91}, {CC2500_21_FREND1, 0x56},   {CC2500_22_FREND0, 0x10},
        {CC2500_23_FSCAL3, 0xA9},   {CC2500_24_FSCAL2, 0x0A},   {CC2500_25_FSCAL1, 0x00},
        {CC2500_26_FSCAL0, 0x11},   {CC2500_29_FSTEST, 0x59},   {CC2500_2C_TEST2, 0x88},
        {CC2500_2D_TEST1, 0x31},    {CC2500_2E_TEST0, 0x0B},    {CC2500_03_FIFOTHR, 0x07},
        {CC2500_09_ADDR, 0x00},
    };
    // FSCAL1 and ADDR have no case below, so their table value of 0 is what gets written.
    for (const auto& r : regs) {
        u8 value = r[1];
        switch (r[0]) {
        case CC2500_06_PKTLEN: value = radio->pktlen; break;
        case CC2500_3E_PATABLE: value = radio->patable; break;
        case CC2500_0C_FSCTRL0: value = (u8)trim->fine; break;
        case CC2500_0E_FREQ1: value = radio->freq1; break;
        case CC2500_0F_FREQ0: value = freq0(radio, trim); break;
        case CC2500_11_MDMCFG3: value = radio->mdmcfg3; break;
        case CC2500_12_MDMCFG2: value = radio->mdmcfg2; break;
        case CC2500_15_DEVIATN: value = radio->deviatn; break;
        case CC2500_1B_AGCCTRL2: value = agcctrl2; break;
        default: break;
        }
        CC2500_WriteReg(r[0], value);
    }
    CC2500_SetTxRxMode(TX_EN);
    CC2500_SetPower(Model.tx_power);
    CC2500_Strobe(CC2500_SIDLE);
}

void FRSKY_SetFrequency(const struct frsky_radio* radio, struct frsky_trim* trim)
{
    const s8 opt_fine = (s8)Model.proto_opts[radio->opt_fine];
    const s8 opt_course = (s8)Model.proto_opts[radio->opt_course];
    // An unchanged trim costs no register writes; a change in either value rewrites both
    // registers.
    if (opt_fine == trim->fine && opt_course == trim->course)
        return;
    trim->fine = opt_fine;
    trim->course = opt_course;
    CC2500_WriteReg(CC2500_0C_FSCTRL0, (u8)trim->fine);
    CC2500_WriteReg(CC2500_0F_FREQ0, freq0(radio, trim));
}

int FRSKY_BindPacketHead(u8* packet, u8 length, u32 id, u32 state)
{
    packet[0] = length;
    packet[1] = 0x03;
    packet[2] = 0x01;
    packet[3] = (u8)id;
    packet[4] = (u8)(id >> 8);
    // State 23 gives 3 * 5 = 15; the largest result is 45, so it fits the byte.
    const int idx = (int)(state % 10) * 5;
    packet[5] = (u8)idx;
    return idx;
}

void FRSKY_SendBindPacket(u8* packet, u8 len)
{
    CC2500_Strobe(CC2500_SIDLE);
    CC2500_WriteReg(CC2500_0A_CHANNR, 0x00);
    CC2500_WriteData(packet, len);
}
