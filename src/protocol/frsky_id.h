#pragma once
// The transmitter ID of both FrSky protocols: the board's serial number
// and the model's fixed ID fed through the random generator, so each
// transmitter and model pair binds to receivers of its own.
#include "types.h"

u32 FRSKY_TxId(void);
