#pragma once
// HM830 receivers over the nRF24L01 / BK2421. The protocol is reached
// through HM830_Cmds (protocol/protocol.h); this header is the seam the
// tests and benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 HM830_RunCallback(void);

// The packet checksum: 0xA5 run through the bytes.
u8 HM830_Crc8(const u8* data, int len);
