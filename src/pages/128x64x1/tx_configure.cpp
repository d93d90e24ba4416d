// The transmitter configuration page: the settings of the Transmitter
// record, saved with tx.ini, and the stick calibration sub-screen.
#include "pages/128x64x1/tx_configure.h"

#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/tx.h"
#include "misc.h"
#include "music.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "protocol/protocol.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

// Shows the Transmitter settings as a scrolling list and runs stick calibration as a second screen
// on the same page. Each list row is described by the table rows, and its value widget calls
// value_cb, which steps the setting directly in Transmitter and returns the text to show.
// Calibration is a small state machine: calibrate_press_cb requests it, PAGE_TxConfigureEvent
// starts it, samples the sticks and ends it, and calibrate_action advances calibrate_state on
// button presses. The readings reach Transmitter when ENT ends the max and min step, and
// finish_calibration later rebuilds the list.
static struct tx_configure_page* const cp = &pagemem.u.tx_configure_page;
static struct tx_configure_obj* const gui = &gui_objs.u.tx_configure;
static enum calibrateState calibrate_state;

// These numbers are both the row numbers of the scrollable and the indexes into rows, so the two
// lists must keep the same order. Inserting an item here without its row there would put later
// labels beside the wrong settings.
enum {
    ITEM_MODE,
    ITEM_STICKS,
    ITEM_BUZZ,
    ITEM_HAPTIC,
    ITEM_PWR_ALARM,
    ITEM_BATT,
    ITEM_ALARM_INTV,
    ITEM_PWRDN_ALARM,
    ITEM_BACKLIGHT,
    ITEM_CONTRAST,
    ITEM_DIMTIME,
    ITEM_DIMVAL,
    ITEM_PREALERT,
    ITEM_PREALERT_IVAL,
    ITEM_TIMEUP,
    ITEM_TELEMTEMP,
    ITEM_TELEMLEN,
    ITEM_LAST,
};

#define MIN_BATTERY_ALARM_STEP 10
#define MIN_BATTERY_ALARM 3300
#define MAX_BATTERY_ALARM 9000
#define VALUE_RIGHT 123

struct tx_row {
    const char* section;  // the row begins a section with this title
    const char* label;
    u8 x;                 // where the value starts
};

static const struct tx_row rows[ITEM_LAST] = {
    {nullptr, "Stick mode", 68},
    {nullptr, "Sticks", 68},
    {"Buzz settings", "Buzz volume", 68},
    {nullptr, "Vibration", 68},
    {nullptr, "PwrOn alarm", 68},
    {nullptr, "Batt alarm", 68},
    {nullptr, "Alarm intvl", 68},
    {nullptr, "PwrDn alert", 68},
    {"LCD settings", "Backlight", 68},
    {nullptr, "Contrast", 68},
    {nullptr, "Dimmer time", 78},
    {nullptr, "Dimmer target", 78},
    {"Timer settings", "Prealert time", 78},
    {nullptr, "Prealert intvl", 83},
    {nullptr, "Timeup intvl", 83},
    {"Telemetry settings", "Temperature", 68},
    {nullptr, "Length", 68},
};

static int item_of(const void* data) { return (int)(intptr_t)data; }

static const char* off_or_number(unsigned v)
{
    if (v == 0)
        return "Off";
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", (int)v);
    return tempstring;
}

static const char* off_or_time(u32 ms)
{
    if (ms == 0)
        return "Off";
    TIMER_SetString(tempstring, (s32)ms);
    return tempstring;
}

// A byte field stepped within min..max.
static u8 step_u8(u8* field, int min, int max, int dir, unsigned step, unsigned longstep)
{
    u8 changed;
    // The bounds have to lie within 0 to 255 for the cast back to a byte to keep the value. The
    // returned flag lets callers apply a setting only when it moved.
    const s32 v = GUI_TextSelectHelper(*field, min, max, (s8)dir, step, longstep, &changed);
    if (changed)
        *field = (u8)v;
    return changed;
}

// A millisecond field stepped in whole seconds; written back only when
// the seconds changed, so a value between two seconds stays as it is
// until it is stepped.
template <typename T>
static u8 step_seconds(T* field, int max, int dir, unsigned step, unsigned longstep)
{
    u8 changed;
    // The division drops the part below a second: 2500 ms enters as 2, and a step up of 1 stores
    // 3000.
    const s32 s = GUI_TextSelectHelper((s32)(*field / 1000), 0, max, (s8)dir, step, longstep, &changed);
    // T must be able to hold max * 1000: the dimmer's 120 seconds become 120000, more than 16 bits
    // can carry, while 60 seconds become 60000.
    if (changed)
        *field = (T)(s * 1000);
    return changed;
}

static void update_dimmer_target(void);

static const char* value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    struct Transmitter* t = &Transmitter;
    switch (item_of(data)) {
    case ITEM_MODE: {
        u8 changed;
        const s32 v = GUI_TextSelectHelper(t->mode, MODE_1, MODE_4, (s8)dir, 1, 1, &changed);
        if (changed)
            t->mode = (enum Mode)v;
        tfp_snprintf(tempstring, sizeof(tempstring), "Mode %d", (int)t->mode);
        return tempstring;
    }
    case ITEM_BUZZ:
        if (step_u8(&t->volume, 0, 10, dir, 1, 1))
            MUSIC_Play(MUSIC_VOLUME);
        return off_or_number(t->volume);
    case ITEM_HAPTIC:
        step_u8(&t->vibration_state, 0, 1, dir, 1, 1);
        return t->vibration_state ? "On" : "Off";
    case ITEM_PWR_ALARM:
        step_u8(&t->power_alarm, 0, 60, dir, 1, 5);
        if (!t->power_alarm)
            return "Off";
        tfp_snprintf(tempstring, sizeof(tempstring), "%2dmn", (int)t->power_alarm);
        return tempstring;
    case ITEM_BATT: {
        u8 changed;
        const s32 v = GUI_TextSelectHelper(t->batt_alarm, MIN_BATTERY_ALARM, MAX_BATTERY_ALARM, (s8)dir,
                                           MIN_BATTERY_ALARM_STEP, 500, &changed);
        if (changed)
            t->batt_alarm = (u16)v;
        // The alarm is held in millivolts and shown to hundredths of a volt: 3710 gives 3 and 710
        // / 10 = 71, so "3.71V" after a padding space. The step of 10 matches the last digit
        // shown.
        tfp_snprintf(tempstring, sizeof(tempstring), "%2d.%02dV", (int)(t->batt_alarm / 1000),
                     (int)(t->batt_alarm % 1000 / 10));
        return tempstring;
    }
    case ITEM_ALARM_INTV: {
        u8 changed;
        // This field counts seconds, unlike the timer fields below, which count milliseconds;
        // hence the factor of 1000 before off_or_time, which turns 30 into 30000.
        const s32 v = GUI_TextSelectHelper(t->batt_warning_interval, 0, 60, (s8)dir, 5, 30, &changed);
        if (changed)
            t->batt_warning_interval = (u16)v;
        return off_or_time((u32)t->batt_warning_interval * 1000);
    }
    case ITEM_PWRDN_ALARM:
        step_u8(&t->music_shutdown, 0, 1, dir, 1, 1);
        return t->music_shutdown ? "On" : "Off";
    case ITEM_BACKLIGHT:
        if (step_u8(&t->brightness, 0, 10, dir, 1, 1))
            BACKLIGHT_Brightness(t->brightness);
        return off_or_number(t->brightness);
    case ITEM_CONTRAST:
        if (step_u8(&t->contrast, 0, 10, dir, 1, 1))
            LCD_Contrast(t->contrast);
        return off_or_number(t->contrast);
    case ITEM_DIMTIME:
        // Moving the timer to or from 0 decides whether the dimmer target can be edited, so that
        // row's widget is brought in line after a change.
        if (step_seconds(&t->auto_dimmer.timer, 120, dir, 5, 10))
            update_dimmer_target();
        return off_or_time(t->auto_dimmer.timer);
    case ITEM_DIMVAL:
        step_u8(&t->auto_dimmer.backlight_dim_value, 0, 10, dir, 1, 1);
        return off_or_number(t->auto_dimmer.backlight_dim_value);
    case ITEM_PREALERT:
        step_seconds(&t->countdown_timer_settings.prealert_time, 60, dir, 5, 10);
        return off_or_time(t->countdown_timer_settings.prealert_time);
    case ITEM_PREALERT_IVAL:
        step_seconds(&t->countdown_timer_settings.prealert_interval, 60, dir, 1, 5);
        return off_or_number(t->countdown_timer_settings.prealert_interval / 1000);
    case ITEM_TIMEUP:
        step_seconds(&t->countdown_timer_settings.timeup_interval, 60, dir, 1, 5);
        return off_or_number(t->countdown_timer_settings.timeup_interval / 1000);
    case ITEM_TELEMTEMP: {
        // The unit is one bit of telem, so it is taken out into a byte, stepped between 0 and 1
        // and merged back; the other bits keep their values.
        u8 on = (t->telem & TELEMUNIT_FAREN) ? 1 : 0;
        if (step_u8(&on, 0, 1, dir, 1, 1))
            t->telem = (u8)(on ? t->telem | TELEMUNIT_FAREN : t->telem & ~TELEMUNIT_FAREN);
        return on ? "Fahren" : "Celsius";
    }
    case ITEM_TELEMLEN: {
        u8 on = (t->telem & TELEMUNIT_FEET) ? 1 : 0;
        if (step_u8(&on, 0, 1, dir, 1, 1))
            t->telem = (u8)(on ? t->telem | TELEMUNIT_FEET : t->telem & ~TELEMUNIT_FEET);
        return on ? "Foot" : "Meter";
    }
    default:
        return "";
    }
}

static void update_dimmer_target(void);

static void calibrate_press_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // This only leaves a request, and the page event starts the calibration. The state is reset
    // here because one left from an earlier run, such as CALI_EXIT, would end the new run in the
    // very event that starts it.
    cp->enable = CALIB_STICK;
    calibrate_state = CALI_CENTER;
}

// "Dimmer target" is greyed out while the dimmer is off; it keeps its
// value and still shows it. It may be scrolled out of view.
static void update_dimmer_target(void)
{
    for (guiObject_t* o = GUI_ScrollableChildren(&gui->scrollable.header); o; o = o->next) {
        guiTextSelect_t* select = (guiTextSelect_t*)o;
        // Value widgets are indexed by visible row, so the one holding the dimmer target depends
        // on the scroll position and is found by its item number. The type test comes first
        // because only a text select has the cb_data read here.
        if (o->Type == TextSelect && item_of(select->cb_data) == ITEM_DIMVAL)
            GUI_TextSelectEnable(select, Transmitter.auto_dimmer.timer != 0);
    }
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    const struct tx_row* row = &rows[absrow];
    const u8 h = Display.metrics.line_height;
    if (row->section) {
        GUI_CreateLabelBox(&gui->title[relrow], 0, (u16)y, 0, h, &Display.font[THEME_SECTION], nullptr, nullptr,
                           row->section);
        // The title takes one line and the setting the next, which is why size_cb counts such a
        // row as 2.
        y += Display.metrics.line_space;
    }
    struct LabelDesc label = labelDesc;
    label.style = LABEL_LEFT;
    GUI_CreateLabelBox(&gui->label[relrow], 0, (u16)y, 0, h, &label, nullptr, nullptr, row->label);
    void* const item = (void*)(intptr_t)absrow;
    const u16 w = (u16)(VALUE_RIGHT - row->x);
    if (absrow == ITEM_STICKS) {
        GUI_CreateButtonPlateText(&gui->button, row->x, (u16)y, w, h, &Display.font[THEME_BUTTON], nullptr, 0xFFFF,
                                  calibrate_press_cb, "Calibrate");
        return 1;
    }
    GUI_CreateTextSelectPlate(&gui->value[relrow], row->x, (u16)y, w, h, &Display.font[THEME_TEXTSEL], nullptr,
                              value_cb, item);
    // A row scrolled into view gets its widget set up anew, so the enabled state has to be applied
    // here as well as in update_dimmer_target.
    if (absrow == ITEM_DIMVAL)
        GUI_TextSelectEnable(&gui->value[relrow], Transmitter.auto_dimmer.timer != 0);
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (col != 0 && col != -1)
        return nullptr;
    // The visible row is turned into an item number first, since the Sticks row answers with the
    // single button and sets up no widget in value.
    const int absrow = GUI_ScrollableCurrentRow(&gui->scrollable) + relrow;
    if (absrow == ITEM_STICKS)
        return &gui->button.header;
    return &gui->value[relrow].header;
}

static int size_cb(int absrow, void* data)
{
    (void)data;
    return rows[absrow].section ? 2 : 1;
}

static void show_page(void)
{
    // Clearing the request matters after a calibration: finish_calibration has already reset
    // calibrating, so a CALIB_STICK left here would start another run at the next event.
    cp->enable = CALIB_NONE;
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader("Configure");
    const u8 top = Display.metrics.header_height;
    // Whole lines only: the area counts a section row as one row, so with
    // the odd pixels left below the last line it would begin a row there
    // and select it out of sight.
    const u8 space = Display.metrics.line_space;
    const u16 room = (u16)(GUI_SCREEN_HEIGHT - top);
    // Integer division rounds down to whole lines: with 52 pixels of room and a line space of 10,
    // 52 / 10 * 10 = 50. A line space of 0 skips the division.
    const u16 height = space ? (u16)(room / space * space) : room;
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, height,
                         Display.metrics.line_space, ITEM_LAST, row_cb, getobj_cb, size_cb, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, 0);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_TxConfigureInit(int page)
{
    (void)page;
    memset(cp, 0, sizeof(*cp));
    show_page();
}

// ---- stick calibration ----------------------------------------------------------
// The sub-screen runs from the page's 100 ms event, so the window keeps
// drawing, the power switch saves and ends as anywhere else, and Exit
// works at every step. The readings are gathered apart from the settings
// and stored only when the calibration is done: a power-off half-way
// saves the calibration as it was.
static u8 calibrating;
static struct StickCalibration readings[NUM_STICKS];

static const char* const msg_center = "Center all \nsticks and knobs\nthen press ENT";
static const char* const msg_maxmin = "Move sticks and knobs\nto max & min positions\nthen press ENT";
static const char* const msg_done = "Calibration done.";

// A raw reading fits the stored field: a reading below 0 is stored as 0.
static u16 raw_reading(int stick)
{
    const s32 v = CHAN_ReadRawInput(stick);
    // Readings above the 16-bit range are held at 0xFFFF, so 70000 becomes 65535 instead of
    // wrapping to 4464.
    return (u16)(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

// Works only for a label created with tempstring as its text, as start_calibration does: the new
// words are written into that buffer and the label is redrawn.
static void show_message(const char* text)
{
    tfp_snprintf(tempstring, sizeof(tempstring), "%s", text);
    GUI_Redraw(&gui->msg);
}

static unsigned calibrate_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Releases and long presses are consumed without effect, so a held ENT does not run on through
    // further steps.
    if (!(flags & BUTTON_PRESS) || (flags & BUTTON_LONGPRESS))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        // From CALI_SUCCESS the new calibration is kept; from the center or max and min step,
        // finish_calibration puts the earlier one back.
        calibrate_state = calibrate_state == CALI_SUCCESS ? CALI_SUCCESSEXIT : CALI_EXIT;
        return 1;
    }
    if (buttons & CHAN_ButtonMask(BUT_ENTER)) {
        switch (calibrate_state) {
        case CALI_CENTER:
            for (int i = 0; i < NUM_STICKS; i++) {
                readings[i].zero = raw_reading(i + 1);
                readings[i].max = 0;
                readings[i].min = 0xFFFF;
            }
            show_message(msg_maxmin);
            calibrate_state = CALI_MAXMIN;
            break;
        case CALI_MAXMIN:
            for (int i = 0; i < NUM_STICKS; i++) {
                tfp_printf("Input %d: Max: %d Min: %d Zero: %d\n", i + 1, (int)readings[i].max,
                           (int)readings[i].min, (int)readings[i].zero);
                Transmitter.calibration[i] = readings[i];
            }
            show_message(msg_done);
            calibrate_state = CALI_SUCCESS;
            break;
        case CALI_SUCCESS:
            calibrate_state = CALI_SUCCESSEXIT;
            break;
        default:
            break;
        }
        return 1;
    }
    return 0;
}

static void start_calibration(void)
{
    calibrating = 1;
    PAGE_DisableSafetyDialog(1);
    // The protocol is stopped before the calibration screen is built, and finish_calibration
    // starts it again.
    PROTOCOL_DeInit();
    PAGE_SetModal(1);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(calibrate_action);
    tfp_snprintf(tempstring, sizeof(tempstring), "%s", msg_center);
    struct LabelDesc label = labelDesc;
    label.style = LABEL_LEFT;
    GUI_CreateLabelBox(&gui->msg, 1, 10, 127, 54, &label, nullptr, nullptr, tempstring);
    memcpy(cp->calibration, Transmitter.calibration, sizeof(cp->calibration));
    memcpy(readings, Transmitter.calibration, sizeof(readings));
}

static void finish_calibration(void)
{
    if (calibrate_state == CALI_EXIT)
        memcpy(Transmitter.calibration, cp->calibration, sizeof(cp->calibration));
    calibrating = 0;
    PAGE_SetActionCB(nullptr);
    PROTOCOL_Init(0);
    PAGE_SetModal(0);
    show_page();
    PAGE_DisableSafetyDialog(0);
}

static void sample_sticks(void)
{
    for (int i = 0; i < NUM_STICKS; i++) {
        const u16 v = raw_reading(i + 1);
        // One sample moves at most one bound. Starting from max 0 and min 0xFFFF, readings of 2000
        // and then 1500 set max to 2000 and then min to 1500.
        if (v > readings[i].max)
            readings[i].max = v;
        else if (v < readings[i].min)
            readings[i].min = v;
    }
}

void PAGE_TxConfigureEvent(void)
{
    if (!calibrating) {
        if (cp->enable != CALIB_STICK)
            return;
        // Control goes on below in the same event, but the state is still CALI_CENTER, so nothing
        // is sampled or ended until a button moves it.
        start_calibration();
    }
    if (calibrate_state == CALI_MAXMIN)
        sample_sticks();
    if (calibrate_state == CALI_SUCCESSEXIT || calibrate_state == CALI_EXIT)
        finish_calibration();
}

void PAGE_TxConfigureExit(void)
{
    // Leaving by another road (a page change) ends the calibration as Exit does.
    calibrating = 0;
}
