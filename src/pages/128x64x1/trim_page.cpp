// The trim page: the six trims with their step and + button, and an edit
// screen for one trim's source, step, buttons and value switch that
// changes the model only when saved.
#include "pages/128x64x1/trim_page.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"

// Builds two screens and moves between them: show_list draws a row for each trim, and a row's
// source button runs edit_cb, which remembers the scroll offset and calls show_edit. A step
// changed in the list goes straight into Model, whereas the edit screen works on the copy
// tp->trim, which save_cb writes back and Exit discards. Both screens use the same helpers for the
// step order and its text. tp->modifying_trim tells PAGE_TrimExit which screen's widgets are live,
// so each builder sets it after removing the old objects.
static struct trim_page* const tp = &pagemem.u.trim_page;
static struct trim_obj* const gui = &gui_objs.u.trim;
static struct trim2_obj* const gui2 = &gui_objs.u.trim2;
// The row offset of the list shown last, kept across visits.
static u16 current_selected;

// Steps run On/Off, Toggle, Momentary, then 0.1 .. 9.9 and 10 .. 100: a
// step's place in that order is (step + 2) mod 193.
#define TRIM_ORDER_LAST 192
#define TRIM_STEP_COUNT 193

// Maps a stored step to its place in the stepping order, and step_at maps it back. Stored 191, 192
// and 193 land on places 0, 1 and 2, then 1 lands on 3 and 190 on 192. In reverse, place 0 gives
// 190 + 1 = 191 and place 3 gives 193 mod 193 + 1 = 1, so step_at yields 1 to 193 and never 0.
static s32 step_position(u8 step) { return (step + 2) % TRIM_STEP_COUNT; }
static u8 step_at(s32 position) { return (u8)(((position + 190) % TRIM_STEP_COUNT) + 1); }

static const char* step_text(u8 step)
{
    switch (step) {
    case TRIM_MOMENTARY: return "Momentary";
    case TRIM_TOGGLE:    return "Toggle";
    case TRIM_ONOFF:     return "On/Off";
    default:             break;
    }
    // Below 100 the step counts tenths, so 15 reads "1.5"; from 100 up it counts whole units, so
    // 100 reads "10" and 190 reads "100". These texts live in tempstring and last only until its
    // next use.
    if (step >= 100)
        tfp_snprintf(tempstring, sizeof(tempstring), "%d", step - 90);
    else
        tfp_snprintf(tempstring, sizeof(tempstring), "%d.%d", step / 10, step % 10);
    return tempstring;
}

static u8 step_changed(u8* step, int dir)
{
    u8 changed;
    // The helper moves through places, not stored values, so one step down from 0.1 (place 3)
    // reaches Momentary (place 2).
    const s32 position = GUI_TextSelectHelper(step_position(*step), 0, TRIM_ORDER_LAST, (s8)dir, 1, 5, &changed);
    if (changed)
        *step = step_at(position);
    return changed;
}

// The step of a trim in the list; `data` is the trim's step field.
static const char* set_trimstep_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    u8* step = (u8*)data;
    step_changed(step, dir);
    return step_text(*step);
}

static void show_list(void);
static void show_edit(unsigned index);

// ---- the list ----------------------------------------------------------------
static const char* src_text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const struct Trim* trim = &Model.trims[(intptr_t)data];
    return INPUT_SourceName(tempstring, MIXER_MapChannel(trim->src));
}

static const char* pos_text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    return INPUT_ButtonName(Model.trims[(intptr_t)data].pos);
}

static void edit_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    // The offset must be read while the list's widgets still exist, as show_edit removes them;
    // show_list uses it to return to the same place.
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
    show_edit((unsigned)(intptr_t)data);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS || absrow >= NUM_TRIMS)
        return 0;
    const u8 h = Display.metrics.line_height;
    // The row number itself travels in the pointer; the callbacks cast it back to an index and do
    // not dereference it.
    void* const trim = (void*)(intptr_t)absrow;
    GUI_CreateButtonPlateText(&gui->src[relrow], 0, (u16)y, 30, h, &Display.font[THEME_BUTTON], src_text_cb, 0xFFFF,
                              edit_cb, trim);
    struct LabelDesc tiny = Display.font[THEME_TINY];
    tiny.style = LABEL_CENTER;
    GUI_CreateTextSelectPlate(&gui->item[relrow], 32, (u16)y, 40, h, &tiny, nullptr, set_trimstep_cb,
                              &Model.trims[absrow].step);
    struct LabelDesc label = labelDesc;
    GUI_CreateLabelBox(&gui->name[relrow], 75, (u16)y, 0, h, &label, pos_text_cb, nullptr, trim);
    // Two selectable widgets per row, the source button and the step, matching columns 0 and 1 in
    // getobj_cb.
    return 2;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    // Negative columns count from the end: -1 is the step, the last widget, and -2 the source
    // button before it.
    if (col == 0 || col == -2)
        return &gui->src[relrow].header;
    if (col == 1 || col == -1)
        return &gui->item[relrow].header;
    return nullptr;
}

static void show_list(void)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    tp->modifying_trim = 0;
    const u8 h = Display.metrics.line_height;
    const u8 font = Display.font[THEME_DEFAULT].font;
    // One underlined line: the title and the two column headings.
    PAGE_ShowHeaderWithHeight("Input", font, 40, h);
    struct LabelDesc heading = {font, 0xFFFF, 0, 1, LABEL_UNDERLINE};
    GUI_CreateLabelBox(&gui->steplbl, 40, 0, 40, h, &heading, nullptr, nullptr, "Step");
    GUI_CreateLabelBox(&gui->trimposlbl, 80, 0, GUI_SCREEN_WIDTH - 80, h, &heading, nullptr, nullptr, "Trim +");
    const u8 top = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top),
                         Display.metrics.line_space, NUM_TRIMS, row_cb, getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

// ---- the edit screen ------------------------------------------------------------
enum { EDIT_INPUT, EDIT_STEP, EDIT_NEG, EDIT_POS, EDIT_SWITCH };

static const char* const edit_labels[TRIM_EDIT_ROWS] = {"Input", "Trim Step", "Trim -", "Trim +", "Switch"};

// A step used as a switch has no - button (momentary, toggle) and no
// value switch (any of the three).
static int row_enabled(int row)
{
    const u8 step = tp->trim.step;
    if (row == EDIT_NEG)
        return step != TRIM_MOMENTARY && step != TRIM_TOGGLE;
    // One comparison is enough because the three switch steps are stored above every numeric step,
    // the largest of which is 190.
    if (row == EDIT_SWITCH)
        return step < TRIM_ONOFF;
    return 1;
}

static void update_enabled(void)
{
    for (int row = 0; row < TRIM_EDIT_ROWS; row++)
        if (gui2->value[row].header.flags & OBJ_USED)
            GUI_TextSelectEnable(&gui2->value[row], (u8)row_enabled(row));
}

static const char* edit_value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int row = (int)(intptr_t)data;
    struct Trim* trim = &tp->trim;
    // Returning before the switch keeps a disabled row from being changed. Its stored button or
    // switch stays in the copy, so it shows again once the step allows the row, and Save writes it
    // along with the rest.
    if (!row_enabled(row))
        return "None";
    switch (row) {
    case EDIT_INPUT:
        if (dir)
            trim->src = (u8)INPUT_SelectSource(trim->src, dir, nullptr);
        return INPUT_SourceName(tempstring, MIXER_MapChannel(trim->src));
    case EDIT_STEP:
        if (step_changed(&trim->step, dir))
            update_enabled();
        return step_text(trim->step);
    case EDIT_NEG:
    case EDIT_POS: {
        u8* button = row == EDIT_NEG ? &trim->neg : &trim->pos;
        *button = (u8)GUI_TextSelectHelper(*button, 0, BUT_LAST - 1, (s8)dir, 1, 1, nullptr);
        return INPUT_ButtonName(*button);
    }
    default:
        if (dir)
            trim->sw = (u8)INPUT_SelectAbbrevSource(trim->sw, dir);
        return INPUT_SourceNameAbbrevSwitch(tempstring, trim->sw);
    }
}

static void save_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // The copy reaches the model before the buttons are registered, so that registration works
    // with the new assignment.
    Model.trims[tp->index] = tp->trim;
    MIXER_RegisterTrimButtons();
    show_list();
}

static unsigned edit_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        show_list();
        return 1;
    }
    return 0;
}

static int edit_row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= TRIM_EDIT_ROWS || absrow >= TRIM_EDIT_ROWS)
        return 0;
    const u8 h = Display.metrics.line_height;
    struct LabelDesc label = labelDesc;
    GUI_CreateLabelBox(&gui2->label[relrow], 0, (u16)y, 0, h, &label, nullptr, nullptr, edit_labels[absrow]);
    GUI_CreateTextSelectPlate(&gui2->value[relrow], 60, (u16)y, 63, h, &Display.font[THEME_TEXTSEL], nullptr,
                              edit_value_cb, (void*)(intptr_t)absrow);
    GUI_TextSelectEnable(&gui2->value[relrow], (u8)row_enabled(absrow));
    return 1;
}

static guiObject_t* edit_getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= TRIM_EDIT_ROWS || (col != 0 && col != -1))
        return nullptr;
    return &gui2->value[relrow].header;
}

static void show_edit(unsigned index)
{
    if (index >= NUM_TRIMS)
        return;
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(edit_action);
    tp->modifying_trim = 1;
    tp->index = (u8)index;
    // The copy must be filled before the scrollable is built, because edit_row_cb asks
    // row_enabled, which reads tp->trim.step.
    tp->trim = Model.trims[index];
    PAGE_ShowHeader("Edit");
    GUI_CreateButtonPlateText(&gui2->save, 77, 0, 50, Display.metrics.header_widget_height,
                              &Display.font[THEME_BUTTON], nullptr, 0xFFFF, save_cb, "Save");
    const u8 top = Display.metrics.header_height;
    GUI_CreateScrollable(&gui2->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top),
                         Display.metrics.line_space, TRIM_EDIT_ROWS, edit_row_cb, edit_getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui2->scrollable, 0);
    if (obj)
        GUI_SetSelected(obj);
}

// ---- page functions ---------------------------------------------------------------
void PAGE_TrimInit(int page)
{
    (void)page;
    // This leaves current_selected alone, as it lives outside the page state, so the list reopens
    // at its last offset.
    memset(tp, 0, sizeof(*tp));
    show_list();
}

void PAGE_TrimEvent(void) {}

void PAGE_TrimExit(void)
{
    // While the edit screen shows, the selected object is not in the list, and edit_cb has already
    // stored the offset. The unsaved copy is simply dropped.
    if (tp->modifying_trim)
        return;
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}
