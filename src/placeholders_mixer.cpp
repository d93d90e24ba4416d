// Stand-ins for firmware functions the mixer calls before their modules
// are in the tree.
#include "buttons.h"
#include "placeholders_mixer.h"

static struct buttonAction* trim_registration;
static unsigned interrupt_count;

// placeholder until buttons lands: keeps the one registration the mixer makes.
unsigned BUTTON_RegisterCallback(struct buttonAction* action, u32 button, unsigned flags,
                                 unsigned (*callback)(u32, unsigned, void*), void* data)
{
    action->button = button;
    action->flags = (u8)flags;
    action->callback = callback;
    action->data = data;
    action->next = nullptr;
    trim_registration = action;
    return 1;
}

// placeholder until buttons lands: counts the calls.
void BUTTON_InterruptLongPress(void) { interrupt_count++; }

const struct buttonAction* PLACEHOLDER_MixerRegistration(void) { return trim_registration; }
unsigned PLACEHOLDER_MixerInterrupts(void) { return interrupt_count; }
void PLACEHOLDER_MixerClearInterrupts(void) { interrupt_count = 0; }
