// CC2500 driver. Bit 7 of the address reads, bit 6 bursts.
#include "protocol/spi/cc2500.h"

#include "target.h"

// Each transfer is framed by cs_lo and cs_hi: the chip takes the first byte after selection as the
// address or strobe, so every path must end in cs_hi.
static void cs_lo(void) { PROTOSPI_Select(CC2500); }
static void cs_hi(void) { PROTOSPI_Deselect(CC2500); }

void CC2500_WriteReg(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(address);
    PROTOSPI_xfer(data);
    cs_hi();
}

u8 CC2500_ReadReg(u8 address)
{
    cs_lo();
    PROTOSPI_xfer(0x80 | address);
    u8 data = PROTOSPI_xfer(0);
    cs_hi();
    return data;
}

void CC2500_WriteRegisterMulti(u8 address, const u8* data, u8 length)
{
    cs_lo();
    PROTOSPI_xfer(0x40 | address);
    for (u8 i = 0; i < length; i++)
        PROTOSPI_xfer(data[i]);
    cs_hi();
}

// Sends the address as given, so the caller must already have set the read and burst bits.
static void ReadRegisterMulti(u8 address, u8* data, int length)
{
    cs_lo();
    PROTOSPI_xfer(address);
    for (int i = 0; i < length; i++)
        data[i] = PROTOSPI_xfer(0);
    cs_hi();
}

void CC2500_Strobe(u8 state)
{
    cs_lo();
    PROTOSPI_xfer(state);
    cs_hi();
}

void CC2500_WriteData(u8* dpbuffer, u8 len)
{
    // Flushing first keeps leftover bytes from going out ahead of this packet. The buffer is sent
    // as given, with no length byte added.
    CC2500_Strobe(CC2500_SFTX);
    CC2500_WriteRegisterMulti(CC2500_3F_TXFIFO, dpbuffer, len);
    CC2500_Strobe(CC2500_STX);
}

// 0xFF: a burst read (bits 7 and 6) of the RX FIFO.
void CC2500_ReadData(u8* dpbuffer, int len) { ReadRegisterMulti(0xC0 | CC2500_3F_RXFIFO, dpbuffer, len); }

void CC2500_SetTxRxMode(enum TXRX_State mode)
{
    // The GDO pins drive the antenna switch: 0x6F inverts the 0x2F level.
    u8 iocfg0 = 0x2F, iocfg2 = 0x2F;
    // TX_EN inverts only GDO0 and RX_EN only GDO2; another mode leaves both at 0x2F.
    if (mode == TX_EN)
        iocfg0 = 0x6F;
    else if (mode == RX_EN)
        iocfg2 = 0x6F;
    CC2500_WriteReg(CC2500_02_IOCFG0, iocfg0);
    CC2500_WriteReg(CC2500_00_IOCFG2, iocfg2);
}

void CC2500_SetPower(int power)
{
    // Indexed by power level. The bytes do not rise steadily, so they must be looked up, not
    // calculated.
    static const u8 patable[8] = {0xC5, 0x97, 0x6E, 0x7F, 0xA9, 0xBB, 0xFE, 0xFF};
    // Clamping keeps the index inside the table: -1 uses 0xC5 and 9 uses 0xFF.
    if (power < 0)
        power = 0;
    if (power > 7)
        power = 7;
    CC2500_WriteReg(CC2500_3E_PATABLE, patable[power]);
}
