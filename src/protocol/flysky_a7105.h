#pragma once
// Flysky receivers over the A7105. The protocol itself is reached only
// through FLYSKY_Cmds (protocol/protocol.h).
#include "types.h"

#define FLYSKY_PKT_LEN 21

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring the callback outside the scheduler.
u16 FLYSKY_RunCallback(void);
