// Board symbols the utility module needs before their owners exist.
#include <cstdlib>

#include "target.h"
#include "fltk.h"

// placeholder until the core runner lands
int PWR_CheckPowerSwitch(void) { return gui.powerdown; }

// placeholder until the core runner lands
void PWR_Shutdown(void) { exit(0); }
