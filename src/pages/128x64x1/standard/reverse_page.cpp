// Reverse: each channel's direction, one row per channel.
#include <cstdint>

#include "config/model.h"
#include "pages/128x64x1/standard/standard.h"

// A step up reverses the channel, a step down makes it normal again.
static const char* reverse_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int ch = (int)(intptr_t)data;
    if (ch >= NUM_OUT_CHANNELS)
        return "None";
    struct Limit* limit = &Model.limits[ch];
    if (dir != 0) {
        MIXER_BeginEdit();
        if (dir > 0)
            limit->flags |= CH_REVERSE;
        else
            limit->flags &= (u8)~CH_REVERSE;
        MIXER_EndEdit();
    }
    return (limit->flags & CH_REVERSE) ? "Reversed" : "Normal";
}

static const struct page_defs reverse_defs = {"Reverse", reverse_cb, nullptr};

void PAGE_ReverseInit(int page)
{
    (void)page;
    STANDARD_Init(&reverse_defs);
}
