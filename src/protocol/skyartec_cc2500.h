#pragma once
// Skyartec receivers over the CC2500. The protocol is reached only
// through SKYARTEC_Cmds (protocol/protocol.h).
#include "types.h"

// One call of the packet callback, as the scheduler makes it; returns the
// delay to the next call. For measuring the callback outside the scheduler.
u16 SKYARTEC_RunCallback(void);

// The 41 register writes of the chip set-up, between the reset and the
// mode and power. The radio test sets the chip up the same way.
void SKYARTEC_WriteRegisters(void);
