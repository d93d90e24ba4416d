#pragma once
// HiSky receivers over the nRF24L01 / BK2421. The protocol is reached
// through HiSky_Cmds (protocol/protocol.h); the H377 protocol shares its
// channel packet, and the benchmarks use the callback seam.
#include "types.h"

#define HISKY_PAYLOAD_LEN 10
#define HISKY_CHANNELS 8

// The channel values (0..1000, 500 at the centre) of the packet from
// Channels: centred beyond Model.num_channels, the throttle (index 2)
// reversed. Then the packet: the low bytes of the eight values, then
// their bits 8-9 in pairs, four values to a byte.
void HISKY_BuildChannelData(u32 ch_data[HISKY_CHANNELS], u8 payload[HISKY_PAYLOAD_LEN]);

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 HISKY_RunCallback(void);
