// Framework functions other modules call before the protocol framework
// exists.
#include "protocol/protocol.h"

// placeholder until the protocol framework lands: no protocol is ever
// held back by the safety check.
u8 PROTOCOL_WaitingForSafe(void) { return 0; }
