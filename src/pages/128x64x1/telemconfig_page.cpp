// The telemetry configuration page: the model's six telemetry alarms,
// each a watched value, a direction and a threshold.
#include "pages/128x64x1/telemconfig_page.h"

#include <cstdint>

#include "config/display.h"
#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "telemetry.h"

// Builds a scrollable list with one row per telemetry alarm, and each widget in a row edits the
// model directly. The alarm number travels as the widgets' callback data, so name_cb, gtlt_cb and
// value_cb find their entry in the Model without any selection state. PAGE_TelemconfigInit records
// in showing_alarms whether the list was built; PAGE_TelemconfigExit checks that before it asks
// the scrollable for the row to come back to.
static struct telemcfg_obj* const gui = &gui_objs.u.telemcfg;
// The row offset shown last, kept across visits.
static u16 current_selected;
// Set while the page shows its alarms (not only the message).
static u8 showing_alarms;

// The pointer is the number itself and is not to be dereferenced: null stands for the first alarm.
static int alarm_of(const void* data) { return (int)(intptr_t)data; }

static const char* idx_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", alarm_of(data) + 1);
    return tempstring;
}

// The threshold select of alarm `i`, when its row is on screen.
static guiTextSelect_t* value_select(int i)
{
    // Once the list has scrolled, alarm i is no longer in slot i, so the slots are searched for
    // the alarm number they carry.
    for (int r = 0; r < TELEMCFG_VISIBLE_ROWS; r++) {
        guiTextSelect_t* s = &gui->value[r];
        if ((s->header.flags & OBJ_USED) && alarm_of(s->cb_data) == i && s->ValueCB)
            return s;
    }
    return nullptr;
}

static const char* name_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int i = alarm_of(data);
    u8 changed;
    // Sources run from 1 to the number of telemetry values; 0 means the alarm is off.
    const s32 v = GUI_TextSelectHelper(Model.telem_alarm[i], 0, TELEMETRY_GetNumTelem(), (s8)dir, 1, 1, &changed);
    if (changed) {
        Model.telem_alarm[i] = (u8)v;
        // The threshold's text is formatted for the source, or dashes without one, so it is out of
        // date as soon as the source changes.
        guiTextSelect_t* threshold = value_select(i);
        if (threshold)
            GUI_Redraw(threshold);
    }
    if (Model.telem_alarm[i] == 0)
        return "None";
    return TELEMETRY_ShortName(tempstring, Model.telem_alarm[i]);
}

static const char* gtlt_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int i = alarm_of(data);
    // One bit per alarm: the third alarm (i = 2) owns bit 4.
    const u8 bit = (u8)(1u << i);
    u8 changed;
    const s32 v = GUI_TextSelectHelper((Model.telem_flags & bit) ? 1 : 0, 0, 1, (s8)dir, 1, 1, &changed);
    if (changed)
        Model.telem_flags = (u8)(v ? Model.telem_flags | bit : Model.telem_flags & ~bit);
    return (Model.telem_flags & bit) ? "<=" : ">=";
}

static const char* value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int i = alarm_of(data);
    const unsigned telem = Model.telem_alarm[i];
    // Returning before the helper keeps the keys from altering the threshold while there is no
    // source to give it a range.
    if (telem == 0)
        return "----";
    const s32 max = TELEMETRY_GetMaxValue(telem);
    // A maximum of 1000 gives steps of 1 and 10, one of 5000 gives steps of 10 and 100.
    const u32 step = max <= 1000 ? 1 : 10;
    u8 changed;
    const s32 v = GUI_TextSelectHelper(Model.telem_alarm_val[i], 0, max, (s8)dir, step, step * 10, &changed);
    if (changed)
        Model.telem_alarm_val[i] = (u16)v;
    return TELEMETRY_GetValueStrByValue(tempstring, telem, Model.telem_alarm_val[i]);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    void* const i = (void*)(intptr_t)absrow;
    const u8 h = Display.metrics.line_height;
    // The fonts are changed in copies, as other widgets use the same shared descriptions.
    struct LabelDesc tiny = labelDesc;
    tiny.font = Display.font[THEME_TINY].font;
    struct LabelDesc tinysel = Display.font[THEME_TEXTSEL];
    tinysel.font = Display.font[THEME_TINY].font;
    GUI_CreateLabelBox(&gui->idx[relrow], 0, (u16)y, 9, h, &tiny, idx_cb, nullptr, i);
    GUI_CreateTextSelectPlate(&gui->name[relrow], 9, (u16)y, 44, h, &Display.font[THEME_TEXTSEL], nullptr, name_cb, i);
    GUI_CreateTextSelectPlate(&gui->gtlt[relrow], 58, (u16)y, 21, h, &tinysel, nullptr, gtlt_cb, i);
    GUI_CreateTextSelectPlate(&gui->value[relrow], 82, (u16)y, 40, h, &Display.font[THEME_TEXTSEL], nullptr, value_cb,
                              i);
    // Three selectable widgets per row, the ones getobj_cb lists; the number label is not counted.
    return 3;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    guiObject_t* const cols[] = {&gui->name[relrow].header, &gui->gtlt[relrow].header, &gui->value[relrow].header};
    // A negative column counts from the right: -1 becomes 2, the threshold.
    if (col < 0)
        col += 3;
    return col >= 0 && col < 3 ? cols[col] : nullptr;
}

void PAGE_TelemconfigInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    // Cleared before the check, so that the early return below leaves it 0 for the exit handler.
    showing_alarms = 0;
    if (!PAGE_TelemStateCheck(tempstring, sizeof(tempstring))) {
        GUI_CreateLabelBox(&gui->msg, 20, 10, 0, 0, &labelDesc, nullptr, nullptr, tempstring);
        return;
    }
    showing_alarms = 1;
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TELEMCFG));
    const u8 top = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top),
                         Display.metrics.line_space, NUM_TELEM_ALARMS, row_cb, getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_TelemconfigEvent(void) {}

void PAGE_TelemconfigExit(void)
{
    // With only the message shown, this visit built no scrollable to ask.
    if (!showing_alarms)
        return;
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}
