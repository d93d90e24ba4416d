// placeholder until the DEVO protocol lands: behaves as not handled.
#include "protocol/protocol.h"

const void* DEVO_Cmds(enum ProtoCmds) { return nullptr; }
