// Stand-ins for board functions the panel window uses, so the window
// links before their modules are in the tree.
#include <cstdlib>

#include "emu.h"

// placeholder until core (host glue) lands
void EMU_Exit(int status) { exit(status); }
