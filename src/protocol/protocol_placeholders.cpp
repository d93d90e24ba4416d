// Placeholders until the system dialogs land: the page-side calls of the
// protocol framework. Each prints on the console the text its dialog would
// show, once per change of that text, and no dialog is ever visible, so a
// start held back by the module dialog goes ahead at the next check.
#include <cstring>

#include "protocol/protocol.h"
#include "pages/128x64x1/pages.h"
#include "target.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "config/model.h"

// The text last printed by each placeholder dialog; empty when closed.
static char safety_text[400];
static char binding_text[100];

static void print_if_changed(char* last, size_t size, const char* text)
{
    if (strcmp(last, text) == 0)
        return;
    strlcpy(last, text, size);
    tfp_printf("%s\n", text);
}

// placeholder until the safety dialog lands: starts the protocol once the
// check passes, otherwise prints the unsafe inputs (at most five).
void PAGE_ShowSafetyDialog(void)
{
    const u64 unsafe = PROTOCOL_CheckSafe();
    if (unsafe == 0) {
        safety_text[0] = '\0';
        PROTOCOL_Init(0);
        return;
    }
    static const int safe_value[SAFE_COUNT] = {0, -100, 0, 100};
    char text[sizeof(safety_text)] = "";
    unsigned shown = 0;
    for (unsigned i = 0; i <= NUM_SOURCES && shown < 5; i++) {
        if (!(unsafe & ((u64)1 << i)))
            continue;
        const int k = i == 0 ? PROTOCOL_MapChannel(INP_THROTTLE, 16) : (int)i - 1;
        const int percent = k > 13 ? MIXER_GetChannel((unsigned)(k - 14), APPLY_SAFETY) / 100
                                   : MIXER_GetInputs()[k + 1] / 100;
        char name[INPUT_NAME_SIZE];
        const u8 setting = Model.safety[i] < SAFE_COUNT ? Model.safety[i] : SAFE_NONE;
        const size_t used = strlen(text);
        // One entry per line pair on the console.
        tfp_snprintf(text + used, (int)(sizeof(text) - used), "%s%s is %d%%,\nsafe value = %d%%", shown ? "\n" : "",
                     INPUT_SourceName(name, (unsigned)k + 1), percent, safe_value[setting]);
        shown++;
    }
    print_if_changed(safety_text, sizeof(safety_text), text);
}

// placeholder until the binding dialog lands.
void PAGE_ShowBindingDialog(u8 update)
{
    if (update && binding_text[0] == '\0')
        return;
    char text[sizeof(binding_text)];
    char name[10];
    strlcpy(name, Model.name, sizeof(name));
    const u32 left = PROTOCOL_Binding();
    if (left == 0xFFFFFFFF)
        tfp_snprintf(text, (int)sizeof(text), "Binding %s...\nPress ENT to stop", name);
    else
        tfp_snprintf(text, (int)sizeof(text), "Binding %s...\nPress ENT to stop\n%d seconds left", name, (int)(left / 1000));
    print_if_changed(binding_text, sizeof(binding_text), text);
}

// placeholder until the binding dialog lands.
void PAGE_CloseBindingDialog(void) { binding_text[0] = '\0'; }

// placeholder until the warning dialog lands.
void PAGE_ShowModuleDialog(const char** missing)
{
    char text[64] = "Missing Modules:\n";
    const size_t used = strlen(text);
    if (missing[MULTIMOD]) {
        tfp_snprintf(text + used, (int)(sizeof(text) - used), "%s", missing[MULTIMOD]);
    } else {
        const char* first = nullptr;
        bool more = false;
        for (int i = 0; i < MULTIMOD; i++) {
            if (!missing[i])
                continue;
            if (first)
                more = true;
            else
                first = missing[i];
        }
        if (first)
            tfp_snprintf(text + used, (int)(sizeof(text) - used), " %s%s", first, more ? " ..." : "");
    }
    tfp_printf("%s\n", text);
}

// placeholder until the system dialogs land: none is ever shown.
u8 PAGE_DialogVisible(void) { return 0; }
