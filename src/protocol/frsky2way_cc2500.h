#pragma once
// FrSky two-way receivers over the CC2500. The protocol itself is reached
// only through FRSKY2WAY_Cmds (protocol/protocol.h); this header is the
// telemetry decoder, which also takes packets from places other than the
// radio.
#include "types.h"

// The receive buffer: the chip's FIFO holds at most 39 bytes of a packet.
#define FRSKY2WAY_PKT_LEN 40

// Decodes one received packet of `len` bytes into the FrSky telemetry
// record and marks what it carried as updated. Taken only when bytes 1
// and 2 carry the low 16 bits of the transmitter ID `id`, byte 0 is the
// length less 3, and the packet is long enough to hold the two analogue
// voltages. Returns 1 when taken, 0 when ignored.
int FRSKY2WAY_ParseTelemetry(const u8* pkt, int len, u32 id);

// One call of the packet callback, as the scheduler makes it; returns the
// delay to the next call. For measuring the callback outside the scheduler.
u16 FRSKY2WAY_RunCallback(void);
