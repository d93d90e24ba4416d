// Travel adjust: how far each channel moves down and up from its centre.
// The down side follows the up side until it is set on its own.
#include <cstdint>

#include "config/display.h"
#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

#define MAX_SERVOSCALE 175
// The limits never cut a travel short: they open up to at least this.
#define MIN_LIMIT 150

static struct stdtravel_objs* const gui = &gui_objs.u.stdtravel;
// The row offset of the selection, kept from one visit to the next.
static u16 current_selected;

static u8 at_least_min_limit(int value) { return (u8)(value > MIN_LIMIT ? value : MIN_LIMIT); }

static const char* up_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    struct Limit* limit = &Model.limits[(int)(intptr_t)data];
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(limit->servoscale, 1, MAX_SERVOSCALE, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        // The down side keeps the travel it had while it followed this one.
        if (limit->servoscale_neg == 0)
            limit->servoscale_neg = limit->servoscale;
        limit->servoscale = (u8)value;
        limit->max = at_least_min_limit(value);
        MIXER_EndEdit();
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "+%d", limit->servoscale);
    return tempstring;
}

static const char* down_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    struct Limit* limit = &Model.limits[(int)(intptr_t)data];
    const int shown = -(limit->servoscale_neg ? limit->servoscale_neg : limit->servoscale);
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(shown, -MAX_SERVOSCALE, -1, (s8)dir, 1, 5, &changed);
    if (changed) {
        const int magnitude = -value;
        MIXER_BeginEdit();
        // Equal to the up side it follows that side again.
        limit->servoscale_neg = magnitude == limit->servoscale ? 0 : (u8)magnitude;
        limit->min = at_least_min_limit(magnitude);
        MIXER_EndEdit();
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", (int)-(limit->servoscale_neg ? limit->servoscale_neg
                                                                                  : limit->servoscale));
    return tempstring;
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    void* ch = (void*)(intptr_t)absrow;
    const u8 h = Display.metrics.line_height;
    GUI_CreateLabelBox(&gui->name[relrow], 0, (u16)y, 0, h, &labelDesc, STDMIX_channelname_cb, nullptr, ch);
    GUI_CreateTextSelectPlate(&gui->down[relrow], 50, (u16)y, 35, h, &labelDesc, nullptr, down_cb, ch);
    GUI_CreateTextSelectPlate(&gui->up[relrow], 88, (u16)y, 35, h, &labelDesc, nullptr, up_cb, ch);
    return 2;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    switch (col) {
    case 0:
    case -2: return (guiObject_t*)&gui->down[relrow];
    case 1:
    case -1: return (guiObject_t*)&gui->up[relrow];
    default: return nullptr;
    }
}

void PAGE_TravelAdjInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_ShowHeader("");
    const u8 h = Display.metrics.line_height;
    GUI_CreateLabelBox(&gui->dnlbl, 52, 0, 35, h, &labelDesc, nullptr, nullptr, "Down");
    GUI_CreateLabelBox(&gui->uplbl, 90, 0, 35, h, &labelDesc, nullptr, nullptr, "Up");

    const u8 header = Display.metrics.header_height;
    const int rows = Model.num_channels <= NUM_OUT_CHANNELS ? Model.num_channels : NUM_OUT_CHANNELS;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header, h, (u8)rows,
                         row_cb, getobj_cb, nullptr, nullptr);
    // A model with fewer channels than the last one starts at the top.
    u16 offset = current_selected;
    if ((offset >> 8) >= rows || (offset & 0xFF) >= 2 * PAGE_LIST_ROWS)
        offset = 0;
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, offset);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_TravelAdjExit(void)
{
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}
