// Stand-ins for board services of modules that have not landed yet.
#include "target.h"
#include "emu.h"

// placeholder until the headless driver lands
void EMU_ProcessEvents(void) {}

// placeholder until the headless driver lands
void EMU_RedrawLcd(void) {}
