#pragma once
// ESky 150 receivers over the nRF24L01 / BK2421. The protocol is reached
// through ESKY150_Cmds (protocol/protocol.h); this header is the seam the
// tests and benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 ESKY150_RunCallback(void);
