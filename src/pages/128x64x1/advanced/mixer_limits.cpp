// The limits editor: one output channel's reverse, fail-safe, safety
// switch, travel limits, scaling, subtrim and speed. Every change reaches
// the outputs at once (the page event stores it); Revert brings back what
// the channel had when the editor opened.
#include <cstdint>
#include <cstring>

#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// Edits a working copy of one channel's limits, mp->limit, through a scrolling list of value
// fields. The caller must fill mp->channel and mp->limit before MIXPAGE_EditLimits, which takes a
// second copy for Revert. value_cb and press_cb change just the working copy and raise
// are_limits_changed; MIXPAGE_StoreLimits later hands the copy to the mixer, on the page event or
// on leaving. Row records are reused as the list scrolls, so code that wants to redraw one item
// first looks up its row in shown_item.
static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct advlimit_objs* const gui = &gui_objs.u.advlimit;

enum {
    ITEM_REVERSE,
    ITEM_FAILSAFE,
    ITEM_SAFETY,
    ITEM_SAFEVAL,
    ITEM_MINLIMIT,
    ITEM_MAXLIMIT,
    ITEM_SCALENEG,
    ITEM_SCALEPOS,
    ITEM_SUBTRIM,
    ITEM_SPEED,
    ITEM_LAST,
};

static const char* const item_labels[ITEM_LAST] = {
    "Reverse", "Fail-safe", "Safety", "Safe Val", "Min Limit", "Max Limit", "Scale-", "Scale+", "Subtrim", "Speed",
};

// The channel's limits when the editor opened: what Revert restores.
static struct Limit origin_limit;
// Which item each visible row shows.
static s8 shown_item[PAGE_LIST_ROWS];

// Clears the pending flag, so that the next page event does not store the same values again.
// mp->channel must still be the channel that mp->limit was read for.
void MIXPAGE_StoreLimits(void)
{
    mp->are_limits_changed = 0;
    // One record of several fields: the tick must not read it half written.
    MIXER_BeginEdit();
    MIXER_SetLimit(mp->channel, &mp->limit);
    MIXER_EndEdit();
}

// The Revert button sits on the title's box: it is drawn again after it.
static void redraw_title(void)
{
    GUI_Redraw(&gui->title);
    GUI_Redraw(&gui->revert);
}

static guiTextSelect_t* select_of(int item)
{
    // An item that is scrolled out of view has no row, and a row entry counts only while its
    // object is in use. Callers must therefore expect null.
    for (int rel = 0; rel < PAGE_LIST_ROWS; rel++)
        if (shown_item[rel] == item && (gui->value[rel].header.flags & OBJ_USED))
            return &gui->value[rel];
    return nullptr;
}

static void redraw_item(int item)
{
    // A hidden item needs no redraw: row_cb builds its row afresh when it scrolls into view, and
    // the text comes from mp->limit.
    guiTextSelect_t* select = select_of(item);
    if (select)
        GUI_Redraw(select);
}

// Without a safety switch there is nothing to be safe from: the value is 0.
static void apply_safety(void)
{
    if (!mp->limit.safetysw)
        mp->limit.safetyval = 0;
    // The working value is corrected even when the Safe Val row is out of view; row_cb sets the
    // enabled state again when it builds that row.
    guiTextSelect_t* select = select_of(ITEM_SAFEVAL);
    if (select) {
        GUI_TextSelectEnable(select, mp->limit.safetysw != 0);
        GUI_Redraw(select);
    }
}

static const char* number(int value)
{
    // The text lives in the shared tempstring, so it holds only until the next use of that buffer.
    // Two results of this function cannot be used side by side.
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", value);
    return tempstring;
}

// Applies a step and returns the text to show. The item number travels in the data pointer. With
// dir 0 the reverse flag stays as it is and the call just yields the text.
static const char* value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int item = (int)(intptr_t)data;
    struct Limit* l = &mp->limit;
    const s8 d = (s8)dir;
    u8 moved = 0;
    const char* text = "";
    switch (item) {
    case ITEM_REVERSE: {
        const u8 old = l->flags;
        if (dir > 0)
            l->flags |= CH_REVERSE;
        else if (dir < 0)
            l->flags &= (u8)~CH_REVERSE;
        // Stepping further in the direction already set changes nothing, so it neither marks the
        // limits as changed nor redraws the title.
        moved = l->flags != old;
        if (moved)
            redraw_title();
        text = (l->flags & CH_REVERSE) ? "Reversed" : "Normal";
        break;
    }
    case ITEM_FAILSAFE:
        l->failsafe = (s8)GUI_TextSelectHelper(l->failsafe, -125, 125, d, 1, 5, &moved);
        // The enable flag is kept apart from the number, so switching the fail-safe off and on
        // again with a press keeps the value.
        text = (l->flags & CH_FAILSAFE_EN) ? number(l->failsafe) : "Off";
        break;
    case ITEM_SAFETY:
        l->safetysw = (u8)INPUT_SelectSource(l->safetysw, dir, &moved);
        if (moved)
            apply_safety();
        text = INPUT_SourceName(tempstring, l->safetysw);
        break;
    case ITEM_SAFEVAL:
        if (l->safetysw)
            l->safetyval = (s16)GUI_TextSelectHelper(l->safetyval, -150, 150, d, 1, 5, &moved);
        text = number(l->safetysw ? l->safetyval : 0);
        break;
    case ITEM_MINLIMIT:
        // The lower limit is stored as a positive magnitude but edited as a negative number. A
        // stored 150 is passed as -150; if the helper returns -149, then 149 is stored. The range
        // of 250 fits the u8 field.
        l->min = (u8)-GUI_TextSelectHelper(-(s32)l->min, -250, 0, d, 1, 5, &moved);
        text = number(-(int)l->min);
        break;
    case ITEM_MAXLIMIT:
        l->max = (u8)GUI_TextSelectHelper(l->max, 0, 250, d, 1, 5, &moved);
        text = number(l->max);
        break;
    case ITEM_SCALENEG: {
        // A stored servoscale_neg of 0 means that the negative side follows servoscale. With
        // servoscale 100 and servoscale_neg 0 the row shows 100; a step to 101 stores 101, and a
        // step back to 100 stores 0, so the two are linked again.
        const int shown = l->servoscale_neg ? l->servoscale_neg : l->servoscale;
        const int v = GUI_TextSelectHelper(shown, 1, 250, d, 1, 5, &moved);
        if (moved)
            l->servoscale_neg = (u8)(v == l->servoscale ? 0 : v);
        text = number(v);
        break;
    }
    case ITEM_SCALEPOS:
        l->servoscale = (u8)GUI_TextSelectHelper(l->servoscale, 1, 250, d, 1, 5, &moved);
        // While the negative scale follows the positive one, its row shows the same number and has
        // to be drawn again too.
        if (moved && !l->servoscale_neg)
            redraw_item(ITEM_SCALENEG);
        text = number(l->servoscale);
        break;
    case ITEM_SUBTRIM: {
        l->subtrim = (s16)GUI_TextSelectHelper(l->subtrim, -500, 500, d, 1, 5, &moved);
        // Subtrim counts in tenths. The sign is printed separately because integer division would
        // lose it for small values: -5 gives magnitude 5 and the text "-0.5", while -5 / 10 alone
        // is 0.
        const int mag = l->subtrim < 0 ? -l->subtrim : l->subtrim;
        tfp_snprintf(tempstring, sizeof(tempstring), "%s%d.%d", l->subtrim < 0 ? "-" : "", mag / 10, mag % 10);
        text = tempstring;
        break;
    }
    case ITEM_SPEED:
        l->speed = (u8)GUI_TextSelectHelper(l->speed, 0, 250, d, 1, 5, &moved);
        text = number(l->speed);
        break;
    default:
        break;
    }
    // Only a real change raises the flag, so merely drawing the rows does not cause a store.
    if (moved)
        mp->are_limits_changed = 1;
    return text;
}

static void press_cb(guiObject_t* obj, void* data)
{
    const int item = (int)(intptr_t)data;
    struct Limit* l = &mp->limit;
    switch (item) {
    case ITEM_REVERSE:
        l->flags ^= CH_REVERSE;
        redraw_title();
        break;
    case ITEM_FAILSAFE:
        l->flags ^= CH_FAILSAFE_EN;
        break;
    case ITEM_SAFETY:
        // With no switch chosen there is nothing to invert; returning here also leaves the limits
        // unmarked.
        if (!MIXER_SRC(l->safetysw))
            return;
        l->safetysw ^= MIXER_SRC_INVERT;
        break;
    default:
        return;
    }
    mp->are_limits_changed = 1;
    GUI_Redraw(obj);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    // Rows past the last item are refused, which also keeps item_labels and shown_item within
    // their bounds.
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS || absrow >= ITEM_LAST)
        return 0;
    memset(&gui->label[relrow], 0, sizeof(gui->label[relrow]));
    memset(&gui->value[relrow], 0, sizeof(gui->value[relrow]));
    // Recorded before the objects are made, so that select_of finds this row under its new item
    // and no longer under the old one.
    shown_item[relrow] = (s8)absrow;
    const u16 h = Display.metrics.line_height;
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_LEFTCENTER;
    GUI_CreateLabelBox(&gui->label[relrow], 0, (u16)y, 60, h, &desc, nullptr, nullptr, item_labels[absrow]);
    desc.style = LABEL_CENTER;
    const int pressable = absrow == ITEM_REVERSE || absrow == ITEM_FAILSAFE || absrow == ITEM_SAFETY;
    GUI_CreateTextSelectPlate(&gui->value[relrow], 60, (u16)y, 60, h, &desc, pressable ? press_cb : nullptr,
                              value_cb, (void*)(intptr_t)absrow);
    if (absrow == ITEM_SAFEVAL)
        GUI_TextSelectEnable(&gui->value[relrow], mp->limit.safetysw != 0);
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    // Each row has one selectable object, so column 0 and column -1, the last one, both give the
    // value field.
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS || (col != 0 && col != -1))
        return nullptr;
    return (guiObject_t*)&gui->value[relrow];
}

static const char* title_cb(guiObject_t* obj, const void* data)
{
    (void)data;
    // The channel is read from mp at each call and passed on in the form the shared name callback
    // expects, a number inside the data pointer.
    return MIXPAGE_ChanNameProtoCB(obj, (const void*)(uintptr_t)mp->channel);
}

static void revert_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // The old values are stored at once instead of waiting for the page event. apply_safety then
    // sets the Safe Val field to match the restored switch, which may differ from the one just
    // shown.
    mp->limit = origin_limit;
    MIXPAGE_StoreLimits();
    apply_safety();
    GUI_RedrawAllObjects();
}

static unsigned limits_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Releases are reported as handled, so that they are not passed on. Buttons other than Exit
    // return 0 below.
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        // An edit of the last 100 ms has not reached the model yet.
        if (mp->are_limits_changed)
            MIXPAGE_StoreLimits();
        PAGE_RemoveAllObjects();
        MIXPAGE_ShowList();
        return 1;
    }
    return 0;
}

void MIXPAGE_EditLimits(void)
{
    PAGE_RemoveAllObjects();
    mp->are_limits_changed = 0;
    // Must be taken before any callback can alter mp->limit, or Revert would bring back an edited
    // value.
    origin_limit = mp->limit;
    PAGE_SetActionCB(limits_action);
    // -1 matches no item, so rows left from an earlier visit cannot be found before row_cb has
    // filled them.
    for (int rel = 0; rel < PAGE_LIST_ROWS; rel++)
        shown_item[rel] = -1;
    const u8 hh = Display.metrics.header_height;
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_UNDERLINE;
    GUI_CreateLabelBox(&gui->title, 0, 0, GUI_SCREEN_WIDTH, hh, &desc, title_cb, nullptr, nullptr);
    desc.style = LABEL_CENTER;
    GUI_CreateButtonPlateText(&gui->revert, 78, 0, 50, Display.metrics.header_widget_height, &desc, nullptr, 0,
                              revert_cb, "Revert");
    GUI_CreateScrollable(&gui->scrollable, 0, hh, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - hh,
                         Display.metrics.line_space, ITEM_LAST, row_cb, getobj_cb, nullptr, nullptr);
    GUI_SetSelected((guiObject_t*)&gui->value[0]);
}
