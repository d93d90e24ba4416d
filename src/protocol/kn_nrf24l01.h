#pragma once
// KN helicopters over the nRF24L01 / BK2421. The protocol is reached
// through KN_Cmds (protocol/protocol.h); this header is the seam the tests
// and benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 KN_RunCallback(void);

// The four hop channels drawn from `seed` (the transmitter ID).
void KN_CalcHopChannels(u32 seed, u8 channels[4]);
