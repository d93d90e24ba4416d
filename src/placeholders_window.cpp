// Stand-ins for firmware functions the panel window uses, so the window
// builds and links before their modules are in the tree.
#include "types.h"

// placeholder until config (model file) lands
u8 CONFIG_SaveModelIfNeeded(void) { return 1; }

// placeholder until config (tx file) lands
void CONFIG_SaveTxIfNeeded(void) {}
