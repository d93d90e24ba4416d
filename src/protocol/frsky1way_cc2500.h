#pragma once
// FrSky one-way (V8) receivers over the CC2500. The protocol is reached
// only through FRSKY1WAY_Cmds (protocol/protocol.h).
#include "types.h"

// One call of the packet callback, as the scheduler makes it; returns the
// delay to the next call. For measuring the callback outside the scheduler.
u16 FRSKY1WAY_RunCallback(void);
