// Feeds arbitrary bytes as a model's layout record (element positions,
// kinds, sources and icons as a damaged model file could leave them),
// then as a flight: raw inputs, trims and timer values changing between
// main-page refreshes, and steps and presses on the main page config's
// selectors. A read past a table or a write past the LCD shows up under
// the sanitizers.
#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "gui/gui.h"
#include "mixer.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "timer.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CONFIG_ReadDisplay();
    PAGE_Init();
    return 0;
}

// The next input byte, 0 once they are used up.
static u8 next(const uint8_t*& data, size_t& size)
{
    if (!size)
        return 0;
    size--;
    return *data++;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    memset(&Model, 0, sizeof(Model));
    const size_t layout = size < sizeof(Model.pagecfg2) ? size : sizeof(Model.pagecfg2);
    memcpy(&Model.pagecfg2, data, layout);
    data += layout;
    size -= layout;
    Model.tx_power = (enum TxPower)next(data, size);
    for (unsigned t = 0; t < NUM_TIMERS; t++)
        Model.timer[t].type = TIMER_PERMANENT;
    TIMER_Init();
    MIXER_Init();

    PAGE_ChangeByID(PAGEID_MAIN, 0);
    GUI_RefreshScreen();
    volatile s16* raw = MIXER_GetInputs();
    // Flight: each group of three bytes changes one value, then a refresh.
    for (int step = 0; step < 64 && size >= 3; step++) {
        const u8 what = next(data, size);
        const s16 value = (s16)((next(data, size) << 8) | next(data, size));
        if (what < MIXER_NUM_SOURCES)
            raw[what] = value;
        else if (what < MIXER_NUM_SOURCES + NUM_TRIMS)
            *MIXER_GetTrim(what - MIXER_NUM_SOURCES) = (s8)value;
        else
            TIMER_SetValue(what % NUM_TIMERS, (s32)value * 1000);
        PAGE_Event();
        GUI_RefreshScreen();
    }

    // The config page: each byte steps (or presses) the selected selector
    // or moves the selection.
    PAGE_ChangeByID(PAGEID_MAINCFG, -1);
    GUI_RefreshScreen();
    while (size) {
        const u8 op = next(data, size);
        guiObject_t* obj = GUI_GetSelected();
        if (!obj || PAGE_GetID() != PAGEID_MAINCFG)
            break;
        if ((op & 3) == 0) {
            GUI_SetSelected(GUI_GetNextSelectable(obj));
        } else if (obj->Type == TextSelect) {
            guiTextSelect_t* s = (guiTextSelect_t*)obj;
            if ((op & 3) == 3) {
                if (s->SelectCB && (s->enable & TEXTSEL_ENABLE_SELECT))
                    s->SelectCB(obj, s->cb_data);
            } else {
                s->ValueCB(obj, (op & 3) == 1 ? -1 : 1, s->cb_data);
                GUI_Redraw(obj);
            }
        }
        GUI_RefreshScreen();
    }
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    return 0;
}
