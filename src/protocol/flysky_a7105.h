#pragma once
// Flysky receivers over the A7105. The protocol itself is reached only
// through FLYSKY_Cmds (protocol/protocol.h).
#include "types.h"
#include "protocol/a7105_setup.h"

#define FLYSKY_PKT_LEN 21

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring the callback outside the scheduler.
u16 FLYSKY_RunCallback(void);

// The chip set-up: the ID, the register table and the calibration with
// its VCO registers. The radio test brings the chip up the same way.
extern const struct A7105Setup FLYSKY_SETUP;
