#pragma once
// Hubsan receivers over the A7105. The protocol itself is reached only
// through HUBSAN_Cmds (protocol/protocol.h); this header is its telemetry
// decoder and a way to run its callback outside the scheduler.
#include "types.h"

#define HUBSAN_PKT_LEN 16

// Decodes one received packet into Telemetry (the DEVO family): a battery
// packet (type 0xE1 with a correct checksum) gives volt 1 and marks it
// updated. Returns 1 when taken, 0 when ignored.
int HUBSAN_ParseTelemetry(const u8 packet[HUBSAN_PKT_LEN]);

// One call of the packet callback that the last start armed, as the
// scheduler makes it; returns the delay to the next call (0 before any
// start). For measuring and fuzzing the callback outside the scheduler.
u16 HUBSAN_RunCallback(void);
