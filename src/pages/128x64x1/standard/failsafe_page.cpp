// Fail-safe: the value each channel holds when the receiver loses the
// link, or Off; Enter turns a channel's fail-safe on and off.
#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/standard/standard.h"

// Supplies the channel list of STANDARD_Init with a value function and an Enter function, both of
// which get the channel number as their data. Edits go straight into Model.limits, between
// MIXER_BeginEdit and MIXER_EndEdit.
#define FAILSAFE_RANGE 125

static const char* failsafe_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int ch = (int)(intptr_t)data;
    if (ch >= NUM_OUT_CHANNELS)
        return "None";
    struct Limit* limit = &Model.limits[ch];
    // Returns before the select helper runs, so a step cannot change a value that is not shown.
    // The toggle flips the flag alone, so the stored value reappears when the fail-safe is turned
    // on again.
    if (!(limit->flags & CH_FAILSAFE_EN))
        return "Off";
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(limit->failsafe, -FAILSAFE_RANGE, FAILSAFE_RANGE, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        limit->failsafe = (s8)value;
        MIXER_EndEdit();
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", limit->failsafe);
    return tempstring;
}

static void failsafe_toggle_cb(guiObject_t* obj, void* data)
{
    const int ch = (int)(intptr_t)data;
    if (ch >= NUM_OUT_CHANNELS)
        return;
    MIXER_BeginEdit();
    Model.limits[ch].flags ^= CH_FAILSAFE_EN;
    MIXER_EndEdit();
    GUI_Redraw(obj);
}

static const struct page_defs failsafe_defs = {"Fail-safe", failsafe_cb, failsafe_toggle_cb};

void PAGE_FailSafeInit(int page)
{
    (void)page;
    STANDARD_Init(&failsafe_defs);
}
