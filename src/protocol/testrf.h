#pragma once
// The radio test: one chosen chip keyed with a dummy packet, for bench
// measurements. The protocol is reached only through TESTRF_Cmds
// (protocol/protocol.h).
#include "types.h"

// One call of the packet callback, as the scheduler makes it; returns the
// delay to the next call (0 before a start, and also the delay asked for
// at a rate left unset). For measuring the callback outside the scheduler.
u16 TESTRF_RunCallback(void);
