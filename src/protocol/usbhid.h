#pragma once
// The channels as a USB joystick. The protocol is reached only through
// USBHID_Cmds (protocol/protocol.h).
#include "types.h"

// One call of the report callback, as the scheduler makes it; returns the
// delay to the next call (0 before a start). For measuring the callback
// outside the scheduler.
u16 USBHID_RunCallback(void);
