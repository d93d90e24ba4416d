// Stand-ins for firmware functions the panel window uses, so the window
// builds and links before their modules are in the tree.
#include <cstdio>

#include "types.h"

// placeholder until inputs lands
const char* INPUT_SourceName(char* str, unsigned src)
{
    static const char* const names[] = {
        "AIL", "ELE", "THR", "RUD", "HOLD0", "HOLD1", "FMODE0", "FMODE1",
        "SWA0", "SWA1", "SWA2", "SWB0", "SWB1", "SWB2",
    };
    if (src >= 1 && src <= sizeof(names) / sizeof(names[0]))
        snprintf(str, 8, "%s", names[src - 1]);
    else
        snprintf(str, 8, "None");
    return str;
}

// placeholder until config (model file) lands
u8 CONFIG_SaveModelIfNeeded(void) { return 1; }

// placeholder until config (tx file) lands
void CONFIG_SaveTxIfNeeded(void) {}
