// A7105 driver. Reads set bit 6 of the address; the answer comes back on
// the shared data line, not through the byte exchange.
#include "protocol/spi/a7105.h"

#include "target.h"

static void cs_lo(void) { PROTOSPI_Select(A7105); }
static void cs_hi(void) { PROTOSPI_Deselect(A7105); }

void A7105_WriteReg(u8 address, u8 data)
{
    cs_lo();
    PROTOSPI_xfer(address);
    PROTOSPI_xfer(data);
    cs_hi();
}

u8 A7105_ReadReg(u8 address)
{
    cs_lo();
    PROTOSPI_xfer(0x40 | address);
    u8 data = PROTOSPI_read3wire();
    cs_hi();
    return data;
}

void A7105_Strobe(enum A7105_State state)
{
    cs_lo();
    PROTOSPI_xfer((u8)state);
    cs_hi();
}

void A7105_WriteID(u32 id)
{
    cs_lo();
    PROTOSPI_xfer(A7105_06_ID_DATA);
    PROTOSPI_xfer((id >> 24) & 0xFF);
    PROTOSPI_xfer((id >> 16) & 0xFF);
    PROTOSPI_xfer((id >> 8) & 0xFF);
    PROTOSPI_xfer(id & 0xFF);
    cs_hi();
}

void A7105_WriteData(u8* dpbuffer, u8 len, u8 channel)
{
    cs_lo();
    PROTOSPI_xfer(A7105_RST_WRPTR);
    PROTOSPI_xfer(A7105_05_FIFO_DATA);
    for (u8 i = 0; i < len; i++)
        PROTOSPI_xfer(dpbuffer[i]);
    cs_hi();
    A7105_WriteReg(A7105_0F_PLL_I, channel);
    A7105_Strobe(A7105_TX);
}

void A7105_ReadData(u8* dpbuffer, u8 len)
{
    A7105_Strobe(A7105_RST_RDPTR);
    for (u8 i = 0; i < len; i++)
        dpbuffer[i] = A7105_ReadReg(A7105_05_FIFO_DATA);
}

void A7105_SetTxRxMode(enum TXRX_State mode)
{
    // The two GPIO pins drive the antenna switch: 0x33 high, 0x31 low.
    u8 gpio1 = 0x33, gpio2 = 0x33;
    if (mode == TX_EN)
        gpio2 = 0x31;
    else if (mode == RX_EN)
        gpio1 = 0x31;
    A7105_WriteReg(A7105_0B_GPIO1_PIN1, gpio1);
    A7105_WriteReg(A7105_0C_GPIO2_PIN_II, gpio2);
}

void A7105_SetPower(int power)
{
    // Power amplifier current (pac) and buffer gain (tbg) per level.
    static const u8 pac[] = {0, 0, 0, 0, 1, 2, 3, 3};
    static const u8 tbg[] = {0, 1, 2, 4, 5, 7, 7, 7};
    if (power < 0)
        power = 0;
    if (power > TXPOWER_150mW)
        power = TXPOWER_150mW;
    A7105_WriteReg(A7105_28_TX_TEST, (u8)((pac[power] << 3) | tbg[power]));
}
