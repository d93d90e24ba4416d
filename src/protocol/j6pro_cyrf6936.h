#pragma once
// J6Pro receivers over the CYRF6936. The protocol is reached only through
// J6PRO_Cmds (protocol/protocol.h); this header runs its packet callback
// outside the scheduler.
#include "types.h"

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring the callback outside the scheduler.
u16 J6PRO_RunCallback(void);
