#pragma once
// DSM2 and DSMX receivers over the CYRF6936. The protocol itself is reached
// only through DSM2_Cmds (protocol/protocol.h); this header is the
// telemetry decoder, which also takes packets from places other than the
// radio, and a way to run the packet callback outside the scheduler.
#include "types.h"

#define DSM_PKT_LEN 16

// Decodes one received packet by its type byte (flight log, RPM/voltage/
// temperature, the two GPS packets) into Telemetry and marks what it
// carried as updated. Returns 1 when the type is one of these, else 0
// and nothing changes.
int DSM2_ParseTelemetry(const u8 packet[DSM_PKT_LEN]);

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring the callback outside the scheduler.
u16 DSM2_RunCallback(void);
