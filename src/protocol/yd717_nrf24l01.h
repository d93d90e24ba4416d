#pragma once
// YD717 and SymaX receivers over the nRF24L01 / BK2421: one protocol, told
// apart by Model.protocol. Reached through YD717_Cmds (protocol/protocol.h);
// this header is the seam the tests and benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 YD717_RunCallback(void);
