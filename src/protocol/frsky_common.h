#pragma once
// What the two FrSky protocols over the CC2500 share: the transmitter ID,
// the chip set-up but for a few registers, the user's frequency trim, the
// head of the bind packet and the channel fields.
#include "config/model.h"
#include "mixer.h"
#include "types.h"

// The transmitter ID of both FrSky protocols: the board's serial number
// and the model's fixed ID fed through the random generator, so each
// transmitter and model pair binds to receivers of its own.
u32 FRSKY_TxId(void);

// The set-up registers each protocol sets its own way, and where its
// frequency trim comes from.
struct frsky_radio {
    u8 pktlen;
    u8 patable;
    u8 freq1;
    u8 mdmcfg3;
    u8 mdmcfg2;
    u8 deviatn;
    s8 freq0_offset;  // FREQ0 holds the coarse trim plus this
    u8 opt_fine;      // which of the model's option values hold the trim
    u8 opt_course;
};

// The frequency trim as last written to the chip: FSCTRL0 and FREQ0.
struct frsky_trim {
    s8 fine;
    s8 course;
};

// The trim as the model's options hold it, for a start to write.
void FRSKY_TrimFromOptions(const struct frsky_radio* radio, struct frsky_trim* trim);

// The chip set-up (after its reset), with `trim` and the AGC's target
// `agcctrl2`; then the transmitter on at the model's power, and idle.
void FRSKY_InitChip(const struct frsky_radio* radio, const struct frsky_trim* trim, u8 agcctrl2);

// The user's trim, picked up before each data packet: written to the chip
// only when the options differ from `trim`, which then follows them.
void FRSKY_SetFrequency(const struct frsky_radio* radio, struct frsky_trim* trim);

// Bytes 0..5 of a bind packet: `length` (the length byte), 03 01, the ID
// low byte first, then the first of the five hop indices the packet
// lists, (state mod 10) * 5, which it returns.
int FRSKY_BindPacketHead(u8* packet, u8 length, u32 id, u32 state);

// A bind packet of `len` bytes, sent on channel 0.
void FRSKY_SendBindPacket(u8* packet, u8 len);

// Channel `i` in a packet's field: `center` at 0 %, `center` + `scale` at
// +100 %, centred beyond the model's channels. Clamped to 0..`max`, so a
// channel beyond the field's range cannot wrap into the opposite end (or
// spill into a neighbouring field). Inline: it runs for every channel of
// every data packet.
inline u16 FRSKY_ChannelValue(int i, s32 center, s32 scale, s32 max)
{
    if (i >= Model.num_channels)
        return (u16)center;
    s32 value = (s32)Channels[i] * scale / 10000 + center;
    if (value < 0)
        value = 0;
    if (value > max)
        value = max;
    return (u16)value;
}
