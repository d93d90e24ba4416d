#pragma once
// The channels as a pulse-position train on the trainer socket. The
// protocol is reached only through PPMOUT_Cmds (protocol/protocol.h).
#include "types.h"

// One call of the pulse callback, as the scheduler makes it; returns the
// delay to the next call (0 before a start). For measuring the callback
// outside the scheduler.
u16 PPMOUT_RunCallback(void);
