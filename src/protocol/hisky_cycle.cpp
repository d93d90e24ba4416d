#include "protocol/hisky_cycle.h"

#include <cstring>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "target.h"

// The channel values (0..1000, 500 at the centre) of the packet from
// Channels: centred beyond Model.num_channels, the throttle (index 2)
// reversed. Then the packet: the low bytes of the eight values, then
// their bits 8-9 in pairs, four values to a byte.
static void build_channel_data(u32 values[HISKY_CHANNELS], u8 packet[HISKY_PAYLOAD_LEN])
{
    packet[8] = packet[9] = 0;
    for (int i = 0; i < HISKY_CHANNELS; i++) {
        s32 v = 500;
        if (i < Model.num_channels) {
            v = (s32)Channels[i] * 450 / 10000 + 500;
            if (i == 2)
                v = 1000 - v;  // the receivers take the throttle reversed
            if (v < 0)
                v = 0;
            else if (v > 1000)
                v = 1000;
        }
        values[i] = (u32)v;
        packet[i] = (u8)v;
        packet[8 + i / 4] |= (u8)(((v >> 8) & 0x03) << (2 * (i % 4)));
    }
}

void HISKY_CycleReset(struct hisky_cycle* c, const struct hisky_protocol* proto)
{
    c->proto = proto;
    c->counter1ms = 0;
    c->hopping_frequency_no = 0;
    c->binding_idx = 0;
    c->printed_valid = 0;
}

void HISKY_InitChip(const struct hisky_cycle* c)
{
    NRF24L01_Initialize();
    NRF24L01_WriteReg(NRF24L01_02_EN_RXADDR, 0x01);
    NRF24L01_WriteReg(NRF24L01_01_EN_AA, 0x00);
    NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, c->rf_adr_buf, HISKY_ADDR_LEN);
    NRF24L01_WriteRegisterMulti(NRF24L01_0A_RX_ADDR_P0, c->rf_adr_buf, HISKY_ADDR_LEN);
    NRF24L01_WriteReg(NRF24L01_11_RX_PW_P0, HISKY_PAYLOAD_LEN);
    NRF24L01_WriteReg(NRF24L01_05_RF_CH, c->proto->binding_ch);
    NRF24L01_WriteReg(NRF24L01_00_CONFIG, 0x0E);    // powered up, transmitter
    NRF24L01_WriteReg(NRF24L01_03_SETUP_AW, 0x03);  // 5-byte addresses
    NRF24L01_SetBitrate(NRF24L01_BR_1M);
    NRF24L01_SetPower(Model.tx_power);
    NRF24L01_WriteReg(NRF24L01_07_STATUS, 0x70);
    NRF24L01_SetupBK2421(&BK2421_ROWS_FULL, c->proto->tag);
}

// The channel data on the console, when it differs from what was shown
// last: on every packet it would flood the console.
static void build_ch_data(struct hisky_cycle* c)
{
    build_channel_data(c->ch_data, c->payload);
    if (c->printed_valid && memcmp(c->printed, c->payload, sizeof(c->payload)) == 0)
        return;
    memcpy(c->printed, c->payload, sizeof(c->payload));
    c->printed_valid = 1;
    const char* tag = c->proto->tag;
    for (int i = 0; i < HISKY_CHANNELS; i++)
        tfp_printf("%sch[%d]=%d,  payload[%d]=%d\n", tag, i, (int)c->ch_data[i], i, c->payload[i]);
    tfp_printf("%spayload[8]=%d\n", tag, c->payload[8]);
    tfp_printf("%spayload[9]=%d\n", tag, c->payload[9]);
}

u16 HISKY_CycleStep(struct hisky_cycle* c)
{
    switch (++c->counter1ms) {
    case 1:
        NRF24L01_FlushTx();
        break;
    case 2:
        if (c->counter > 0) {
            NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, c->proto->binding_adr_rf, HISKY_ADDR_LEN);
            NRF24L01_WriteReg(NRF24L01_05_RF_CH, c->proto->binding_ch);
        }
        break;
    case 3:
        if (c->counter > 0) {
            if (--c->counter == 0)
                PROTOCOL_SetBindState(0);
            NRF24L01_WritePayload(c->bind_buf_arry[c->binding_idx], HISKY_PAYLOAD_LEN);
            c->binding_idx = c->binding_idx + 1 == c->proto->bind_packets ? 0 : (u8)(c->binding_idx + 1);
        }
        break;
    case 4:
        if (c->counter > 0)
            NRF24L01_FlushTx();
        break;
    case 5:
        NRF24L01_SetPower(Model.tx_power);
        break;
    case 6:
        NRF24L01_WriteRegisterMulti(NRF24L01_10_TX_ADDR, c->rf_adr_buf, HISKY_ADDR_LEN);
        NRF24L01_WriteReg(NRF24L01_05_RF_CH, c->hopping_frequency[c->hopping_frequency_no]);
        c->hopping_frequency_no =
            c->hopping_frequency_no + 1 == HISKY_NUM_HOP_CHANNELS ? 0 : (u8)(c->hopping_frequency_no + 1);
        break;
    case 7:
        build_ch_data(c);
        break;
    case 8:
        break;
    default:  // 9: the packet goes, the cycle starts again
        c->counter1ms = 0;
        NRF24L01_WritePayload(c->payload, HISKY_PAYLOAD_LEN);
        break;
    }
    return HISKY_STEP_US;
}
