// The telemetry state the telemetry pages ask for, before the protocol
// framework exists.
#include "protocol/protocol.h"

// placeholder until the protocol framework lands: no protocol, so no
// telemetry. Weak, so the framework's own definition replaces it.
__attribute__((weak)) int PROTOCOL_GetTelemetryState(void) { return PROTO_TELEM_UNSUPPORTED; }
