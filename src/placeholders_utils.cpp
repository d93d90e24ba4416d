// Firmware symbols the button and utility modules need before their
// owners exist.
#include "autodimmer.h"
#include "misc.h"

// placeholder until language (config/language.cpp) lands
char tempstring[400];

// placeholder until the battery/dimmer module lands
void AUTODIMMER_Check(void) {}
