#pragma once
// The command answers the nRF24L01 protocols give alike. Each protocol's
// command function answers its own commands and passes the rest here.
#include <atomic>

#include "protocol/protocol.h"

// DEINIT and RESET stop the protocol's timer and reset the chip (1 when
// it answered, -1 when not); CURRENT_ID is the model's fixed ID;
// SET_TXPOWER applies the model's power, noting it in `tx_power` for the
// callback when given; TELEMETRYSTATE says unsupported; anything else 0.
const void* NRF24_CommonCmds(enum ProtoCmds cmd, std::atomic<u8>* tx_power);
