#pragma once
// WK2801, WK2601 and WK2401 receivers over the CYRF6936. The protocols
// are reached only through WK2x01_Cmds (protocol/protocol.h); this header
// is a way to run the packet callback outside the scheduler.
#include "types.h"

#define WK_PKT_LEN 16

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring the callback outside the scheduler.
u16 WK2x01_RunCallback(void);
