#pragma once
// HiSky receivers over the nRF24L01 / BK2421. The protocol is reached
// through HiSky_Cmds (protocol/protocol.h); its packet and cycle, shared
// with H377, are in protocol/hisky_cycle.h; this header is the seam the
// benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 HISKY_RunCallback(void);
