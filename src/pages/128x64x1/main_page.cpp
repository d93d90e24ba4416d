// The main page: the model's name and its layout's elements, the flight
// buttons, and a refresh that redraws an element only when what it shows
// has changed.
#include "pages/128x64x1/main_page.h"

#include <cstdint>
#include <cstring>

#include "config/model_names.h"
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "pages/128x64x1/toggle_select.h"
#include "screen/lcd_gfx.h"
#include "telemetry.h"
#include "timer.h"

// Builds the page from the model's layout and keeps it current. PAGE_MainInit walks the layout
// slots, asks GetWidgetLoc for each place and size, and has create_element make the GUI object;
// PAGE_MainEvent walks the same slots and hands each to its refresh function. The slot index ties
// it together: Model.pagecfg2.elem[i] describes the element, gui->elem[i] is its object and
// mp->elem[i] the value last drawn. Both structures lie in shared page storage, so PAGE_MainInit
// must clear and fill them before any refresh runs.
static struct main_page* const mp = &pagemem.u.main_page;
static struct mainpage_objs* const gui = &gui_objs.u.mainpage;
// When the battery is read next (CLOCK_getms).
static u32 next_scan;

// The highest source each kind of element can show; a larger one, read
// from a file, shows nothing rather than reading past a table.
#define BOX_SRC_MAX (MIXER_NUM_SOURCES - 1)
// Bar sources count from 1, with 0 for none, so the highest is the full count and not one less.
#define BAR_SRC_MAX (NUM_CHANNELS + NUM_TRAINER_INPUTS)

void GetElementSize(unsigned type, u16* w, u16* h)
{
    // Indexed by element type, so the rows must keep the order of the ELEM_ values; a missing last
    // row would silently read as 0 by 0.
    static const u8 sizes[ELEM_LAST][2] = {
        {BOX_W, SMALLBOX_H},          {BOX_W, BIGBOX_H},      {TGLICO_WIDTH, TGLICO_HEIGHT},
        {GRAPH_W, GRAPH_H},           {VTRIM_W, VTRIM_H},     {HTRIM_W, HTRIM_H},
        {MODEL_ICO_W, MODEL_ICO_H},   {BATTERY_W, BATTERY_H}, {TXPOWER_W, TXPOWER_H},
    };
    if (type >= ELEM_LAST) {
        *w = *h = 0;
        return;
    }
    *w = sizes[type][0];
    *h = sizes[type][1];
    // The table's size stays as the fallback when the icon's dimensions cannot be read.
    if (type == ELEM_MODELICO) {
        u16 iw, ih;
        if (LCD_ImageDimensions(CONFIG_GetCurrentIcon(), &iw, &ih)) {
            *w = iw;
            *h = ih;
        }
    }
}

int GetWidgetLoc(const struct elem* elem, u16* x, u16* y, u16* w, u16* h)
{
    const unsigned type = ELEM_TYPE(elem);
    // The outputs are left unwritten here, so a caller must test the result before using them.
    if (!ELEM_USED(elem) || type >= ELEM_LAST)
        return 0;
    *x = (u16)ELEM_X(elem);
    *y = (u16)ELEM_Y(elem);
    GetElementSize(type, w, h);
    if (type == ELEM_MODELICO) {
        // The icon ends inside the screen (nothing of it when it starts past
        // the edge).
        const u16 max_h = *y < GUI_SCREEN_HEIGHT ? (u16)(GUI_SCREEN_HEIGHT - *y) : 0;
        const u16 max_w = *x < GUI_SCREEN_WIDTH ? (u16)(GUI_SCREEN_WIDTH - *x) : 0;
        // On a screen 64 pixels high, an icon 36 high at y 40 is cut to 24. The edge tests above
        // keep the subtraction from wrapping to a huge unsigned size.
        if (*h > max_h)
            *h = max_h;
        if (*w > max_w)
            *w = max_w;
    }
    return 1;
}

// Small and big boxes are one kind, V- and H-trims another.
static unsigned elem_kind(unsigned type)
{
    if (type == ELEM_BIGBOX)
        return ELEM_SMALLBOX;
    if (type == ELEM_HTRIM)
        return ELEM_VTRIM;
    return type;
}

// The search includes `idx` itself, so to step through the matches pass the last result plus one.
int MAINPAGE_FindNextElem(unsigned type, int idx)
{
    for (int i = idx < 0 ? 0 : idx; i < NUM_ELEMS; i++) {
        const struct elem* e = &Model.pagecfg2.elem[i];
        // The first free slot ends the layout here as it does in building and refreshing; a gap
        // would hide the elements behind it.
        if (!ELEM_USED(e))
            break;
        if (elem_kind(ELEM_TYPE(e)) == elem_kind(type))
            return i;
    }
    return -1;
}

// ---- values -------------------------------------------------------------------
static int is_timer_src(unsigned src) { return src >= BOX_SRC_TIMER && src < BOX_SRC_TELEM; }
static int is_telem_src(unsigned src) { return src >= BOX_SRC_TELEM && src < BOX_SRC_SOURCE; }

// Expects a source that create_element has accepted, 1 to BOX_SRC_MAX.
static s32 box_value(unsigned src)
{
    if (is_timer_src(src))
        return TIMER_GetValue(src - BOX_SRC_TIMER);
    // Telemetry values are numbered from 1, so BOX_SRC_TELEM itself asks for value 1.
    if (is_telem_src(src))
        return TELEMETRY_GetValue((int)(src - BOX_SRC_TELEM + 1));
    // Cut to whole percent: 1234 gives 12. Smaller changes therefore cause no redraw.
    return MIXER_GetChannel(src - BOX_SRC_SOURCE, (enum LimitMask)(APPLY_SAFETY | APPLY_SCALAR)) / 100;
}

// Source 1 is channel 0. Source 0 would wrap to a huge index, so it must be refused beforehand;
// the same holds for trim_value.
static s32 bar_value(unsigned src) { return MIXER_GetChannel(src - 1, APPLY_SAFETY); }

static s32 trim_value(unsigned src) { return *MIXER_GetTrim(src - 1); }

// For a telemetry box `negative` stands for an alarm or stale data, not for the sign of the value.
static const struct LabelDesc* box_style(unsigned type, int negative)
{
    if (type == ELEM_BIGBOX)
        return &Display.font[negative ? THEME_BIGBOXNEG : THEME_BIGBOX];
    return &Display.font[negative ? THEME_SMALLBOXNEG : THEME_SMALLBOX];
}

// ---- text callbacks -----------------------------------------------------------
static const char* box_text(guiObject_t* obj, const void* data)
{
    (void)obj;
    // The callback's data is the slot index carried in a pointer, not an address.
    const unsigned src = Model.pagecfg2.elem[(intptr_t)data].src;
    if (is_timer_src(src)) {
        TIMER_SetString(tempstring, TIMER_GetValue(src - BOX_SRC_TIMER));
        return tempstring;
    }
    if (is_telem_src(src))
        return TELEMETRY_GetValueStr(tempstring, src - BOX_SRC_TELEM + 1);
    tfp_snprintf(tempstring, sizeof(tempstring), "%3d%%", (int)box_value(src));
    return tempstring;
}

static const char* battery_text(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // Also covers the zero left by clearing the page state.
    if (mp->battery <= 1000)
        return "-.--V";
    // The last digit is cut, not rounded: 11109 mV shows as 11.10V.
    tfp_snprintf(tempstring, sizeof(tempstring), "%2d.%02dV", mp->battery / 1000, (mp->battery % 1000) / 10);
    return tempstring;
}

static const char* txpower_text(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // As unsigned, one comparison rejects negative values as well as those past the table.
    const unsigned power = (unsigned)Model.tx_power;
    return power < TXPOWER_LAST ? RADIO_TX_POWER_VAL[power] : "";
}

// Graphs draw the stored value, not a fresh one, so it must be updated before a redraw is asked
// for.
static s16 graph_value(void* data) { return (s16)mp->elem[(intptr_t)data]; }
// Scales trim steps to the channel range of the graph: 50 is drawn as 5000. The result fits s16
// for trims within 327 either way.
static s16 trim_graph_value(void* data) { return (s16)(mp->elem[(intptr_t)data] * 100); }

// ---- buttons ------------------------------------------------------------------
static unsigned main_action(u32 buttons, unsigned flags, void* data)
{
    // Only the press is matched here; other events of these buttons go on to the quick pages and
    // trims below.
    if (flags & BUTTON_PRESS) {
        if (buttons & CHAN_ButtonMask(BUT_ENTER)) {
            PAGE_ChangeByID(PAGEID_MENU, 0);
            return 1;
        }
        if (buttons & CHAN_ButtonMask(BUT_RIGHT)) {
            // Acts on all timers, whether or not the layout shows them.
            for (unsigned i = 0; i < NUM_TIMERS; i++)
                TIMER_StartStop(i);
            return 1;
        }
        if (buttons & CHAN_ButtonMask(BUT_LEFT)) {
            for (unsigned i = 0; i < NUM_TIMERS; i++)
                TIMER_Reset(i);
            return 1;
        }
    }
    // Navigation buttons the model uses as trims act as trims here.
    if (!PAGE_QuickPage(buttons, flags, data))
        MIXER_UpdateTrim(buttons, flags, data);
    return 1;
}

// ---- building -----------------------------------------------------------------
static void create_element(int i, const struct elem* e, u16 x, u16 y, u16 w, u16 h)
{
    union mainpage_elem* obj = &gui->elem[i];
    const unsigned type = ELEM_TYPE(e);
    const unsigned src = e->src;
    void* const idx = (void*)(intptr_t)i;
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX: {
        // Leaving without an object keeps the slot's flags zero, which makes PAGE_MainEvent skip
        // it.
        if (src == 0 || src > BOX_SRC_MAX)
            return;
        // Stored at creation so that the first refresh compares against a real value.
        mp->elem[i] = box_value(src);
        const int negative = is_timer_src(src) && mp->elem[i] < 0;
        GUI_CreateLabelBox(&obj->label, x, y, w, h, box_style(type, negative), box_text, nullptr, idx);
        return;
    }
    case ELEM_TOGGLE: {
        // Starts with the first icon whatever the switch position; refresh_toggle picks the right
        // one or hides it.
        const struct ImageMap map = TGLICO_GetImage(e->extra[0]);
        GUI_CreateImageOffset(&obj->img, x, y, w, h, map.x_off, map.y_off, map.file, nullptr, nullptr);
        return;
    }
    case ELEM_BAR:
        if (src == 0 || src > BAR_SRC_MAX)
            return;
        mp->elem[i] = bar_value(src);
        GUI_CreateBarGraph(&obj->bar, x, y, w, h, CHAN_MIN_VALUE, CHAN_MAX_VALUE, BAR_VERTICAL, graph_value, idx);
        return;
    case ELEM_VTRIM:
    case ELEM_HTRIM:
        if (src == 0 || src > NUM_TRIMS)
            return;
        mp->elem[i] = trim_value(src);
        GUI_CreateBarGraph(&obj->bar, x, y, w, h, CHAN_MIN_VALUE, CHAN_MAX_VALUE,
                           type == ELEM_VTRIM ? TRIM_VERTICAL : TRIM_INVHORIZONTAL, trim_graph_value, idx);
        return;
    case ELEM_MODELICO:
        GUI_CreateImage(&obj->img, x, y, w, h, CONFIG_GetCurrentIcon());
        return;
    case ELEM_BATTERY:
        GUI_CreateLabelBox(&obj->label, x, y, w, h, &Display.font[THEME_MICRO], battery_text, nullptr, nullptr);
        return;
    case ELEM_TXPOWER:
        GUI_CreateLabelBox(&obj->label, x, y, w, h, &Display.font[THEME_MICRO], txpower_text, nullptr, nullptr);
        return;
    default:
        return;
    }
}

void PAGE_MainInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_SetActionCB(main_action);
    // Unlinked first: zeroing objects still in the GUI's list would cut it.
    PAGE_RemoveAllObjects();
    // Zeroed objects lack OBJ_USED, so nothing from the page that last used this storage is taken
    // for an element.
    memset(mp, 0, sizeof(*mp));
    memset(gui, 0, sizeof(*gui));
    // The first reading is taken below, so the next is due one full interval later.
    next_scan = CLOCK_getms() + BATTERY_SCAN_MSEC;

    GUI_CreateLabelBox(&gui->name, 0, 1, 0, 0, &Display.font[THEME_SMALL], nullptr, nullptr, Model.name);
    for (int i = 0; i < NUM_ELEMS; i++) {
        u16 x, y, w, h;
        // An unknown type stops the building too, so elements after it get no object.
        if (!GetWidgetLoc(&Model.pagecfg2.elem[i], &x, &y, &w, &h))
            break;
        create_element(i, &Model.pagecfg2.elem[i], x, y, w, h);
    }
    const unsigned volt = PWR_ReadVoltage();
    // Limited before the cast, since 65536 would otherwise become 0.
    mp->battery = (u16)(volt > 0xFFFF ? 0xFFFF : volt);
}

// ---- refresh ------------------------------------------------------------------
static void refresh_box(int i, const struct elem* e)
{
    guiLabel_t* label = &gui->elem[i].label;
    const unsigned src = e->src;
    const s32 v = box_value(src);
    if (is_timer_src(src)) {
        // The sign is tested apart from the whole seconds: going from 400 to -300 ms changes the
        // style, yet both divide to 0.
        if ((v < 0) != (mp->elem[i] < 0)) {
            GUI_SetLabelDesc(label, box_style(ELEM_TYPE(e), v < 0));
            mp->elem[i] = v;
            GUI_Redraw(label);
        } else if (v / 1000 != mp->elem[i] / 1000) {
            mp->elem[i] = v;
            GUI_Redraw(label);
        }
        return;
    }
    if (is_telem_src(src)) {
        const int telem = (int)(src - BOX_SRC_TELEM + 1);
        // The new value is not stored here, so one that changed meanwhile still differs and is
        // redrawn once the alarm or silence ends.
        if (TELEMETRY_HasAlarm(telem) || !TELEMETRY_IsUpdated(TELEM_ANY_UPDATED)) {
            GUI_SetLabelDesc(label, box_style(ELEM_TYPE(e), 1));
            return;
        }
        // Back to the normal style as soon as the alarm ends or values
        // arrive again, even when the value is the one last shown.
        GUI_SetLabelDesc(label, box_style(ELEM_TYPE(e), 0));
    }
    if (v != mp->elem[i]) {
        mp->elem[i] = v;
        GUI_Redraw(label);
    }
}

// The icon for the switch's position now, or 0 for none.
static unsigned toggle_icon(const struct elem* e, volatile s16* raw)
{
    const unsigned s = MIXER_SRC(e->src);
    if (s == 0)
        return 0;
    if (s >= INP_HOLD0 && s <= INP_SWB2) {
        // Only the positions of this switch: the inputs after its last one
        // belong to the next switch.
        const int positions = INPUT_NumSwitchPos(s) - INPUT_SwitchPos(s);
        // If the source is position 1 of a three-position switch, two inputs remain and k stops
        // after 1. The first active position that has an icon wins.
        for (int k = 0; k < 3 && k < positions; k++)
            if (e->extra[k] && raw[s + k] > 0)
                return e->extra[k];
        return 0;
    }
    if (s >= MIXER_NUM_SOURCES)
        return 0;
    // Other sources have two states: the second icon above zero, the first at zero or below.
    // Either may be 0, which hides the element.
    return e->extra[raw[s] > 0 ? 1 : 0];
}

static void refresh_toggle(int i, const struct elem* e, volatile s16* raw)
{
    guiImage_t* img = &gui->elem[i].img;
    const unsigned icon = toggle_icon(e, raw);
    if (!icon) {
        // Hidden, not removed: the object stays in use, so a later refresh can show it again.
        GUI_SetHidden(&img->header, 1);
        return;
    }
    const struct ImageMap map = TGLICO_GetImage((int)icon);
    // The image is changed before it is uncovered, so the earlier icon does not reappear.
    GUI_ChangeImage(img, map.file, map.x_off, map.y_off);
    GUI_SetHidden(&img->header, 0);
}

static void refresh_value(int i, s32 v, guiObject_t* obj)
{
    if (v != mp->elem[i]) {
        // Must come before the redraw, because the graph callbacks read this value.
        mp->elem[i] = v;
        GUI_Redraw(obj);
    }
}

static void refresh_battery(guiLabel_t* label)
{
    const u32 now = CLOCK_getms();
    // Across the wrap of the millisecond count as well.
    if ((s32)(now - next_scan) <= 0)
        return;
    // Counted from now, so a long delay leads to one reading and not to several in a row.
    next_scan = now + BATTERY_SCAN_MSEC;
    const unsigned v = PWR_ReadVoltage();
    // Comes before the unchanged test below, so the label is inverted even when the voltage shown
    // stays the same. The copy keeps the label's other settings.
    if (v < Transmitter.batt_alarm) {
        struct LabelDesc desc = label->desc;
        desc.style = LABEL_INVERTED;
        GUI_SetLabelDesc(label, &desc);
    }
    // A rise of one 10 mV step is noise; it does not change the display.
    if (v / 10 == mp->battery / 10u || v / 10 == mp->battery / 10u + 1)
        return;
    // With 7400 stored, 7390 to 7399 and 7420 get here, while 7400 to 7419 do not. A skipped
    // reading is not stored, so a slow rise still adds up to a change.
    mp->battery = (u16)(v > 0xFFFF ? 0xFFFF : v);
    GUI_Redraw(label);
}

void PAGE_MainEvent(void)
{
    if (PAGE_GetModal())
        return;
    volatile s16* raw = MIXER_GetInputs();
    for (int i = 0; i < NUM_ELEMS; i++) {
        const struct elem* e = &Model.pagecfg2.elem[i];
        if (!ELEM_USED(e))
            break;
        union mainpage_elem* obj = &gui->elem[i];
        // Read through `label` whichever member was built, which relies on all three starting with
        // the same header. This test also spares the refresh functions from checking the source
        // again.
        if (!(obj->label.header.flags & OBJ_USED))
            continue;
        switch (ELEM_TYPE(e)) {
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            refresh_box(i, e);
            break;
        case ELEM_TOGGLE:
            refresh_toggle(i, e, raw);
            break;
        case ELEM_BAR:
            refresh_value(i, bar_value(e->src), &obj->bar.header);
            break;
        case ELEM_VTRIM:
        case ELEM_HTRIM:
            refresh_value(i, trim_value(e->src), &obj->bar.header);
            break;
        case ELEM_BATTERY:
            refresh_battery(&obj->label);
            break;
        // The model icon and the transmit power are set up at creation and not refreshed here.
        default:
            break;
        }
    }
}

// Nothing to release: the objects are in shared storage, and the next page's init unlinks them, as
// PAGE_MenuInit does.
void PAGE_MainExit(void) {}
