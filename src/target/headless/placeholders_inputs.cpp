// Board services the sound events need before their own modules exist.
#include "target.h"
#include "placeholders_inputs.h"

static int tick_context;

void PLACEHOLDER_SetTickContext(int on) { tick_context = on; }

// placeholder until the core clock module lands
int CLOCK_IsTickContext(void) { return tick_context; }
