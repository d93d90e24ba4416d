// Board hooks the pixel and key code calls, for the test binary.
#include "emu.h"

// placeholder until headless lands
void EMU_ProcessEvents(void) {}

// placeholder until headless lands
void EMU_RedrawLcd(void) {}
