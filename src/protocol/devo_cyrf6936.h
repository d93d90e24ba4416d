#pragma once
// DEVO receivers over the CYRF6936. The protocol itself is reached only
// through DEVO_Cmds (protocol/protocol.h); this header is the telemetry
// decoder, which also takes packets from places other than the radio.
#include "types.h"

#define DEVO_PKT_LEN 16

// Decodes one received packet into Telemetry and marks what it carried as
// updated. The packet arrives scrambled with the chip's 6-byte
// manufacturer ID `mfg_id` and is descrambled in place; it is taken only
// when its type byte is 0x30..0x3F and it carries the transmitter ID `id`
// (the low 24 bits). Returns 1 when taken, 0 when ignored.
int DEVO_ParseTelemetry(u8 packet[DEVO_PKT_LEN], const u8 mfg_id[6], u32 id);

// One call of the packet callback that the last PROTOCMD_INIT armed, as
// the scheduler makes it; returns the delay to the next call (0 before
// any start). For measuring the callback outside the scheduler.
u16 DEVO_RunCallback(void);
