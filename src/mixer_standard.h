#pragma once
// Standard-mode channel mapping: the fixed functions of a standard-mode
// model laid onto mixers.
#include "types.h"

// After a model or template is read: the preset mapping of a standard-mode
// model (nothing in advanced mode).
void STDMIXER_Preset(void);
// Re-places throttle, aileron and elevator after the protocol changed.
void STDMIXER_SetChannelOrderByProtocol(void);
// "Advanced" for 0, "Standard" for anything else.
const char* STDMIXER_ModeName(int mode);
