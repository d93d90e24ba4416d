// The timer page: type, start source, reset source and countdown start of
// each of the four timers, one timer per screen.
#include "pages/128x64x1/timer_page.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "mixer_standard.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "timer.h"

// Edits the entries of Model.timer in place, with one timer filling the visible area. There is
// therefore a single set of widgets, which row_cb rebuilds for the timer scrolled to, passing its
// number as callback data. The timer's type decides which lines apply: type changes go through
// type_changed, which restarts the timer and has update_lines hide or show the rest.
// PAGE_TimerExit stores the selected row offset and PAGE_TimerInit returns to it.
static struct timer_page* const tp = &pagemem.u.timer_page;
static struct timer_obj* const gui = &gui_objs.u.timer;
// The row offset shown last, kept across visits.
static u16 current_selected;

// Labels end where the values begin, at 55, and the values end at 120, which leaves 8 of the 128
// pixels free at the right.
#define LABEL_X 0
#define LABEL_W 55
#define VALUE_X 55
#define VALUE_W 65
// Countdown start in seconds: up to 99 minutes.
#define START_MAX 5940

// Indexed by the timer type, so the order must follow the TimerType enum.
static const char* const timer_types[TIMER_LAST] = {"stopwatch", "stop-prop", "countdown", "cntdn-prop",
                                                     "permanent"};

static unsigned timer_of(const void* data) { return (unsigned)(uintptr_t)data; }

static int is_prop(enum TimerType type) { return type == TIMER_STOPWATCH_PROP || type == TIMER_COUNTDOWN_PROP; }
static int is_countdown(enum TimerType type) { return type == TIMER_COUNTDOWN || type == TIMER_COUNTDOWN_PROP; }
static int advanced(void) { return Model.mixer_mode != MIXER_STANDARD; }

// Which lines the timer's type shows; hidden lines cannot be selected.
static void update_lines(unsigned t)
{
    // Reads the type from the model, so a new type has to be stored before this is called.
    const enum TimerType type = Model.timer[t].type;
    const int perm = type == TIMER_PERMANENT;
    GUI_SetHidden(&gui->resetpermlbl.header, !perm);
    GUI_SetHidden(&gui->resetperm.header, !perm);
    // The reset switch and the permanent timer's value share the third line, so at most one of the
    // two pairs may be visible.
    GUI_SetHidden(&gui->resetlbl.header, perm || !advanced());
    GUI_SetHidden(&gui->resetsrc.header, perm || !advanced());
    GUI_SetHidden(&gui->startlbl.header, !is_countdown(type));
    GUI_SetHidden(&gui->start.header, !is_countdown(type));
    // The label reads "Control" or "Switch" depending on the type, so it is drawn again here.
    GUI_Redraw(&gui->switchlbl);
}

// ---- callbacks ----------------------------------------------------------------
static const char* name_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s%d", "Timer", (int)timer_of(data) + 1);
    return tempstring;
}

static void type_changed(unsigned t)
{
    // Both calls take only the timer number and look the type up themselves, which is why the
    // callers store it first.
    TIMER_Reset(t);
    update_lines(t);
}

static const char* type_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const unsigned t = timer_of(data);
    struct Timer* timer = &Model.timer[t];
    u8 changed;
    // Left and Right are limited to the range from 0 to the last type; it is the press callback
    // that wraps around.
    const s32 type = GUI_TextSelectHelper(timer->type, 0, TIMER_LAST - 1, (s8)dir, 1, 1, &changed);
    if (changed) {
        timer->type = (enum TimerType)type;
        type_changed(t);
    }
    // The unsigned comparison also catches a negative stored type, so a bad value shows as empty
    // text and does not index outside the table.
    return (unsigned)timer->type < TIMER_LAST ? timer_types[timer->type] : "";
}

static void type_press_cb(guiObject_t* obj, void* data)
{
    const unsigned t = timer_of(data);
    struct Timer* timer = &Model.timer[t];
    // Pressing on the last type, TIMER_LAST - 1, gives TIMER_LAST % TIMER_LAST, which is the first
    // type again.
    timer->type = (enum TimerType)(((unsigned)timer->type + 1) % TIMER_LAST);
    type_changed(t);
    GUI_Redraw(obj);
}

static const char* switchlbl_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    return is_prop(Model.timer[timer_of(data)].type) ? "Control" : "Switch";
}

// A helicopter in standard mode runs its timers from the throttle channel
// or by hand only.
static int select_timer_source(int src, int dir, u8* changed)
{
    if (Model.type == MODELTYPE_HELI && Model.mixer_mode == MIXER_STANDARD) {
        const int throttle = MIXER_SRC_CHANNEL + mapped_std_channels.throttle;
        // Right picks the throttle channel and Left picks 0, no source; these are the only two
        // choices here. Pressing Right again on a plain throttle source leaves changed at 0, so
        // the timer is not reset for nothing.
        const int now = dir > 0 ? throttle : dir < 0 ? 0 : src;
        *changed = now != src;
        return now;
    }
    return INPUT_SelectSource(src, dir, changed);
}

// Enter inverts a source; without one it has nothing to do.
static void enable_invert(guiTextSelect_t* select, u8 src) { GUI_TextSelectEnablePress(select, MIXER_SRC(src) != 0); }

static const char* src_cb(guiObject_t* obj, int dir, void* data)
{
    const unsigned t = timer_of(data);
    struct Timer* timer = &Model.timer[t];
    // Starts at 0 because select_timer_source, which would set it, is not called for a plain
    // redraw.
    u8 changed = 0;
    // Drawn only (dir 0): the stored source stays as it is.
    const int src = dir ? select_timer_source(timer->src, dir, &changed) : timer->src;
    if (changed) {
        timer->src = (u8)src;
        // Going from no source to a real one, or back, changes whether Enter has anything to
        // invert.
        enable_invert((guiTextSelect_t*)obj, timer->src);
        TIMER_Reset(t);
    }
    return INPUT_SourceName(tempstring, timer->src);
}

static void src_press_cb(guiObject_t* obj, void* data)
{
    const unsigned t = timer_of(data);
    struct Timer* timer = &Model.timer[t];
    // Without a source the toggle below would store an invert flag that belongs to nothing.
    if (!MIXER_SRC(timer->src))
        return;
    // Toggling the flag leaves the source number alone, so a second press restores the first
    // state.
    timer->src ^= MIXER_SRC_INVERT;
    TIMER_Reset(t);
    GUI_Redraw(obj);
}

// Works as src_cb does, but leaves the timer running: choosing what resets it does not itself
// reset it.
static const char* resetsrc_cb(guiObject_t* obj, int dir, void* data)
{
    struct Timer* timer = &Model.timer[timer_of(data)];
    u8 changed = 0;
    const int src = dir ? select_timer_source(timer->resetsrc, dir, &changed) : timer->resetsrc;
    if (changed) {
        timer->resetsrc = (u8)src;
        enable_invert((guiTextSelect_t*)obj, timer->resetsrc);
    }
    return INPUT_SourceName(tempstring, timer->resetsrc);
}

static void resetsrc_press_cb(guiObject_t* obj, void* data)
{
    struct Timer* timer = &Model.timer[timer_of(data)];
    if (!MIXER_SRC(timer->resetsrc))
        return;
    timer->resetsrc ^= MIXER_SRC_INVERT;
    GUI_Redraw(obj);
}

static const char* start_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const unsigned t = timer_of(data);
    struct Timer* timer = &Model.timer[t];
    u8 changed;
    // Steps of 5 and 30 seconds: from 60 the next value is 65, or 90 with the larger step.
    const s32 start = GUI_TextSelectHelper(timer->timer, 0, START_MAX, (s8)dir, 5, 30, &changed);
    if (changed) {
        timer->timer = (u16)start;
        TIMER_Reset(t);
    }
    // The model keeps the start in seconds while the formatter takes milliseconds: 90 becomes
    // 90000. The text has its own buffer in the page state, apart from the shared tempstring.
    TIMER_SetString(tp->timer, (s32)timer->timer * 1000);
    return tp->timer;
}

static const char* resetperm_text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    // The running value is passed unscaled, as it is already in the formatter's milliseconds.
    TIMER_SetString(tempstring, (s32)Model.timer[timer_of(data)].val);
    return tempstring;
}

static void resetperm_press_cb(guiObject_t* obj, const void* data)
{
    // The value is not cleared here; the press only opens the dialog for this timer.
    PAGE_ShowResetPermTimerDialog(obj, (int)timer_of(data));
}

// ---- the rows -----------------------------------------------------------------
static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)relrow;
    (void)data;
    // The row number is the timer number, and the callbacks get it back with timer_of.
    void* const t = (void*)(uintptr_t)absrow;
    const u8 h = Display.metrics.line_height;
    const u8 space = Display.metrics.line_space;
    struct LabelDesc label = labelDesc;
    label.style = LABEL_LEFT;
    const struct LabelDesc* value = &Display.font[THEME_TEXTSEL];
    const u16 y2 = (u16)(y + space), y3 = (u16)(y + 2 * space), y4 = (u16)(y + 3 * space);

    GUI_CreateLabelBox(&gui->name, LABEL_X, (u16)y, LABEL_W, h, &label, name_cb, nullptr, t);
    GUI_CreateTextSelectPlate(&gui->type, VALUE_X, (u16)y, VALUE_W, h, value, type_press_cb, type_cb, t);

    GUI_CreateLabelBox(&gui->switchlbl, LABEL_X, y2, LABEL_W, h, &label, switchlbl_cb, nullptr, t);
    GUI_CreateTextSelectPlate(&gui->src, VALUE_X, y2, VALUE_W, h, value, src_press_cb, src_cb, t);

    // The third line: the permanent timer's value, or the reset switch.
    GUI_CreateLabelBox(&gui->resetpermlbl, LABEL_X, y3, LABEL_W, h, &label, nullptr, nullptr, "Reset");
    // Both versions of the third line are created in the same place, whatever the type, so that a
    // later type change only has to switch their visibility.
    GUI_CreateButtonPlateText(&gui->resetperm, VALUE_X, y3, VALUE_W, h, &Display.font[THEME_BUTTON],
                              resetperm_text_cb, 0xFFFF, resetperm_press_cb, t);
    GUI_CreateLabelBox(&gui->resetlbl, LABEL_X, y3, LABEL_W, h, &label, nullptr, nullptr, "Reset sw");
    GUI_CreateTextSelectPlate(&gui->resetsrc, VALUE_X, y3, VALUE_W, h, value, resetsrc_press_cb, resetsrc_cb, t);

    // Standard mode has no reset switch: the start moves up a line.
    const u16 ys = advanced() ? y4 : y3;
    // On the third line the start cannot collide with the others: update_lines hides the reset
    // switch in standard mode, and a permanent timer shows no start.
    GUI_CreateLabelBox(&gui->startlbl, LABEL_X, ys, LABEL_W, h, &label, nullptr, nullptr, "Start");
    GUI_CreateTextSelectPlate(&gui->start, VALUE_X, ys, VALUE_W, h, value, nullptr, start_cb, t);

    // The callbacks adjust this only when a source changes, so a freshly built row must set it
    // from the stored sources.
    enable_invert(&gui->src, Model.timer[absrow].src);
    enable_invert(&gui->resetsrc, Model.timer[absrow].resetsrc);
    // Comes last, as it hides and redraws widgets that must all have been created.
    update_lines((unsigned)absrow);
    // The number of entries in getobj_cb's table; the two have to change together.
    return 5;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)relrow;
    (void)data;
    // Listed from the top of the screen down. Hidden widgets keep their column, so the numbering
    // is the same for each type.
    guiObject_t* const cols[] = {&gui->type.header, &gui->src.header, &gui->resetsrc.header,
                                 &gui->resetperm.header, &gui->start.header};
    const int n = (int)(sizeof(cols) / sizeof(cols[0]));
    // A negative column counts from the end: -1 becomes 4, the countdown start.
    if (col < 0)
        col += n;
    return col >= 0 && col < n ? cols[col] : nullptr;
}

void PAGE_TimerInit(int page)
{
    (void)page;
    memset(tp, 0, sizeof(*tp));
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_TIMER));
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    const u8 top = Display.metrics.header_height;
    const u16 visible = (u16)(GUI_SCREEN_HEIGHT - top);
    // The row height equals the visible height, so each scroll step brings up exactly one timer.
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, visible, (u8)visible, NUM_TIMERS, row_cb,
                         getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_TimerEvent(void) {}

void PAGE_TimerExit(void)
{
    // With a negative offset the row remembered earlier is kept.
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}

// Builds the page anew through PAGE_TimerInit, which ignores its page number. The selection is
// taken from current_selected, which only PAGE_TimerExit updates.
void TIMERPAGE_Show(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    PAGE_TimerInit(0);
}
