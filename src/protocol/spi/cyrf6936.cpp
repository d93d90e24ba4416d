// CYRF6936 driver. Register writes set bit 7 of the address; reads clock
// a dummy 0x00 and return what comes back.
#include "protocol/spi/cyrf6936.h"

#include <cstring>

#include "target.h"
#include "config/tx.h"

// Enable port code of a module reached through the switch module.
#define SWITCH_PORT 0xFFFFFFFF

static void cs_lo(void) { PROTOSPI_Select(CYRF6936); }
static void cs_hi(void) { PROTOSPI_Deselect(CYRF6936); }

void CYRF_WriteRegister(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(0x80 | address);
    PROTOSPI_xfer(data);
    cs_hi();
}

static void WriteRegisterMulti(u8 address, const u8* data, u8 length)
{
    cs_lo();
    PROTOSPI_xfer(0x80 | address);
    for (u8 i = 0; i < length; i++)
        PROTOSPI_xfer(data[i]);
    cs_hi();
}

static void ReadRegisterMulti(u8 address, u8* data, u8 length)
{
    cs_lo();
    PROTOSPI_xfer(address);
    for (u8 i = 0; i < length; i++)
        data[i] = PROTOSPI_xfer(0);
    cs_hi();
}

u8 CYRF_ReadRegister(u8 address)
{
    cs_lo();
    PROTOSPI_xfer(address);
    u8 data = PROTOSPI_xfer(0);
    cs_hi();
    return data;
}

void CYRF_ConfigRFChannel(u8 ch) { CYRF_WriteRegister(CYRF_00_CHANNEL, ch); }

void CYRF_SetPower(u8 power)
{
    u8 val = CYRF_ReadRegister(CYRF_03_TX_CFG) & 0xF8;
    CYRF_WriteRegister(CYRF_03_TX_CFG, val | (power & 0x07));
}

void CYRF_ConfigCRCSeed(u16 crc)
{
    CYRF_WriteRegister(CYRF_15_CRC_SEED_LSB, crc & 0xFF);
    CYRF_WriteRegister(CYRF_16_CRC_SEED_MSB, crc >> 8);
}

void CYRF_ConfigSOPCode(const u8* sopcodes) { WriteRegisterMulti(CYRF_22_SOP_CODE, sopcodes, 8); }

void CYRF_ConfigDataCode(const u8* datacodes, u8 len) { WriteRegisterMulti(CYRF_23_DATA_CODE, datacodes, len); }

void CYRF_WritePreamble(u32 preamble)
{
    cs_lo();
    PROTOSPI_xfer(0x80 | CYRF_24_PREAMBLE);
    PROTOSPI_xfer(preamble & 0xFF);
    PROTOSPI_xfer((preamble >> 8) & 0xFF);
    PROTOSPI_xfer((preamble >> 16) & 0xFF);
    cs_hi();
}

void CYRF_StartReceive(void) { CYRF_WriteRegister(CYRF_05_RX_CTRL, 0x87); }

void CYRF_ReadDataPacket(u8* dpbuffer) { ReadRegisterMulti(CYRF_21_RX_BUFFER, dpbuffer, 0x10); }

void CYRF_WriteDataPacketLen(const u8* dpbuffer, u8 len)
{
    CYRF_WriteRegister(CYRF_01_TX_LENGTH, len);
    CYRF_WriteRegister(CYRF_02_TX_CTRL, 0x40);  // clear the TX buffer
    WriteRegisterMulti(CYRF_20_TX_BUFFER, dpbuffer, len);
    CYRF_WriteRegister(CYRF_02_TX_CTRL, 0xBF);  // send
}

void CYRF_WriteDataPacket(const u8* dpbuffer) { CYRF_WriteDataPacketLen(dpbuffer, 16); }

u8 CYRF_ReadRSSI(u32 dodummyread)
{
    if (dodummyread)
        CYRF_ReadRegister(CYRF_13_RSSI);
    u8 result = CYRF_ReadRegister(CYRF_13_RSSI);
    // Bit 7 set: the reading was taken while the value was being updated.
    if (result & 0x80)
        result = CYRF_ReadRegister(CYRF_13_RSSI);
    return result & 0x0F;
}

void CYRF_GetMfgData(u8* data)
{
    // A fixed transmitter id replaces the chip's own id.
    if (Transmitter.txid) {
        MCU_SerialNumber(data, 6);
        return;
    }
    CYRF_WriteRegister(CYRF_25_MFG_ID, 0xFF);  // power the id fuses for reading
    ReadRegisterMulti(CYRF_25_MFG_ID, data, 6);
    CYRF_WriteRegister(CYRF_25_MFG_ID, 0x00);
}

void CYRF_SetTxRxMode(enum TXRX_State mode)
{
    // Forced end state: synthesizer in transmit or receive mode.
    CYRF_WriteRegister(CYRF_0F_XACT_CFG, mode == TX_EN ? 0x2C : 0x28);
    const struct mcu_pin* pin = &Transmitter.module_enable[CYRF6936];
    if (pin->port == SWITCH_PORT) {
        u8 variant = pin->pin >> 8;
        if (variant == 1) {  // AWA24S: the switch module drives its antenna path
            CYRF_WriteRegister(CYRF_0D_IO_CFG, mode == TX_EN ? 0x40 : 0x00);
            if (mode == TX_EN)
                SPI_ConfigSwitch(0x8F, 0x8E);
            else
                SPI_ConfigSwitch(0x0F, 0x0E);
            return;
        }
        if (variant == 2) {  // BUYCHINA: GPIO lines of its own wiring
            if (mode == TX_EN)
                CYRF_WriteRegister(CYRF_0E_GPIO_CTRL, 0x20);
            else if (mode == RX_EN)
                CYRF_WriteRegister(CYRF_0E_GPIO_CTRL, 0x80);
            return;
        }
    }
    // The GPIO lines drive the power amplifier and the receive path.
    CYRF_WriteRegister(CYRF_0E_GPIO_CTRL, mode == TX_EN ? 0x80 : 0x20);
}

void CYRF_FindBestChannels(u8* channels, u8 len, u8 minspace, u8 min, u8 max)
{
    enum { NUM_FREQ = 80 };
    u8 rssi[NUM_FREQ];
    if (min < 4)
        min = 4;
    if (max > NUM_FREQ)
        max = NUM_FREQ;
    // The starting candidate is read from the scan, so it must be a channel.
    if (min > NUM_FREQ - 1)
        min = NUM_FREQ - 1;
    memset(channels, 0, len);
    CYRF_ConfigCRCSeed(0x0000);
    CYRF_SetTxRxMode(RX_EN);
    _usleep(1000);  // settle before the scan
    for (int i = 0; i < NUM_FREQ; i++) {
        CYRF_ConfigRFChannel((u8)i);
        CYRF_ReadRegister(CYRF_13_RSSI);
        CYRF_StartReceive();
        _usleep(10);
        rssi[i] = CYRF_ReadRegister(CYRF_13_RSSI);
    }
    for (int k = 0; k < len; k++) {
        channels[k] = min;
        for (int j = min; j < max; j++) {
            if (rssi[j] < rssi[channels[k]])
                channels[k] = (u8)j;
        }
        for (int j = channels[k] - minspace; j < channels[k] + minspace; j++) {
            if (j >= 0 && j < NUM_FREQ)
                rssi[j] = 0xFF;
        }
    }
    CYRF_SetTxRxMode(TX_EN);
}
