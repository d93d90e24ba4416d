// Subtrim: each channel's centre, in tenths of a percent.
#include <cstdint>

#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/standard/standard.h"

// Runs the channel list of STANDARD_Init with a value function and no Enter action; each step is
// written to the channel's limit at once.
#define SUBTRIM_RANGE 500  // 50.0 %

static const char* subtrim_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int ch = (int)(intptr_t)data;
    if (ch >= NUM_OUT_CHANNELS)
        return "None";
    struct Limit* limit = &Model.limits[ch];
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(limit->subtrim, -SUBTRIM_RANGE, SUBTRIM_RANGE, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        limit->subtrim = (s16)value;
        MIXER_EndEdit();
    }
    // The sign is printed apart from the digits because -5 / 10 is 0 and would lose it: -5 shows
    // as "-0.5" and -123 as "-12.3".
    const int tenths = limit->subtrim < 0 ? -limit->subtrim : limit->subtrim;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s%d.%d", limit->subtrim < 0 ? "-" : "", tenths / 10,
                 tenths % 10);
    return tempstring;
}

static const struct page_defs subtrim_defs = {"Subtrim", subtrim_cb, nullptr};

void PAGE_SubtrimInit(int page)
{
    (void)page;
    STANDARD_Init(&subtrim_defs);
}
