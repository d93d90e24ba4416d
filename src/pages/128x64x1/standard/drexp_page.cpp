// D/R & Exp: the rate and expo of aileron, elevator or rudder in each
// position of the function's switch.
#include "pages/128x64x1/standard/drexp_page.h"

#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "curves.h"
#include "inputs.h"
#include "misc.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

// The order matters: a value indexes `type_names` and is added to SWITCHFUNC_DREXP_AIL to find the
// function's switch.
enum DrExpType {
    DREXP_AIL = 0,
    DREXP_ELE,
    DREXP_RUD,
};

#define MAX_SCALAR 125
#define MAX_DREXP_MIXERS 4
#define RIGHT_VIEW_HEIGHT 60
// The graph's height limit, at the largest rate, so a curve at 125 % still fits.
#define GRAPH_MAX (MAX_SCALAR * CHAN_MULTIPLIER)

static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct stddrexp_objs* const gui = &gui_objs.u.stddrexp;

static u8 drexp_type;  // enum DrExpType
// Differs from `drexp_type` from the moment the user picks another type until the next event has
// rebuilt the page.
static u8 drexp_type_shown;  // the type the page was built for
static u8 positions;
// The position whose curve the graph shows: the one last changed or selected.
static u8 current_position;

static const char* const type_names[] = {"AIL", "ELE", "RUD"};

static int type_dest(void)
{
    switch (drexp_type) {
    case DREXP_ELE: return mapped_std_channels.elev;
    case DREXP_RUD: return mapped_std_channels.rudd;
    default:        return mapped_std_channels.aile;
    }
}

// Makes `pos` the graph's position. It does nothing when that position is already shown, so
// callers that changed the curve itself redraw the graph on their own.
static void show_position(int pos)
{
    if (pos == current_position)
        return;
    current_position = (u8)pos;
    mp->cur_mixer = mp->mixer_ptr[pos];
    GUI_Redraw(&gui->graph);
}

static const char* type_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    // The page is built again for the new type at its next event.
    drexp_type = (u8)GUI_TextSelectHelper(drexp_type, DREXP_AIL, DREXP_RUD, (s8)dir, 1, 1, nullptr);
    return type_names[drexp_type];
}

// Shows the rate of one switch position and, when `dir` changes it, stores it. The text lies in
// the shared `tempstring` and lasts only until that is next written.
static const char* rate_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int pos = (int)(intptr_t)data;
    struct Mixer* mix = mp->mixer_ptr[pos];
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(mix->scalar, 0, MAX_SCALAR, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        // The cast loses nothing, as MAX_SCALAR, 125, is within the range of s8.
        mix->scalar = (s8)value;
        MIXER_EndEdit();
        show_position(pos);
        GUI_Redraw(&gui->graph);
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d%s", mix->scalar, "%");
    return tempstring;
}

// Expo is the same on both sides of the centre.
static const char* expo_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int pos = (int)(intptr_t)data;
    struct Mixer* mix = mp->mixer_ptr[pos];
    u8 changed = 0;
    const s32 value = GUI_TextSelectHelper(mix->curve.points[0], -100, 100, (s8)dir, 1, 5, &changed);
    if (changed) {
        MIXER_BeginEdit();
        // The rate page's curves are expo curves; one of another type
        // would not show the expo set here.
        mix->curve.type = (enum CurveType)(CURVE_EXPO | CURVE_SMOOTHING(&mix->curve));
        // Both points get the same value, as each holds the expo of one side; the text below reads
        // only the first.
        mix->curve.points[0] = (s8)value;
        mix->curve.points[1] = (s8)value;
        MIXER_EndEdit();
        show_position(pos);
        GUI_Redraw(&gui->graph);
    }
    if (mix->curve.points[0] == 0)
        return "LIN";
    tfp_snprintf(tempstring, sizeof(tempstring), "%d%s", mix->curve.points[0], "%");
    return tempstring;
}

// Evaluated within the rate's limits rather than the channel's, so rates above 100 are not cut off
// at the channel maximum.
static s16 curve_cb(s16 xval, void* data)
{
    (void)data;
    if (!mp->cur_mixer)
        return 0;
    return STDMIX_EvalMixerCb(xval, mp->cur_mixer, GRAPH_MAX, -GRAPH_MAX);
}

static u8 curpos_cb(s16* x, s16* y, u8 pos, void* data)
{
    (void)data;
    if (pos != 0 || !mp->cur_mixer)
        return 0;
    s16 v = mp->raw[MIXER_SRC(mp->cur_mixer->src)];
    // Keeps the point inside the graph, whose x axis ends at the channel limits.
    v = v > CHAN_MAX_VALUE ? CHAN_MAX_VALUE : v < CHAN_MIN_VALUE ? CHAN_MIN_VALUE : v;
    *x = v;
    *y = STDMIX_EvalMixerCb(v, mp->cur_mixer, GRAPH_MAX, -GRAPH_MAX);
    return 1;
}

// Builds one position's row: its name, and below it the rate and expo selects. `relrow` picks the
// widgets on screen, while `absrow` is the switch position passed to their callbacks. The 2
// returned is the number of selectable objects.
static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    void* pos = (void*)(intptr_t)absrow;
    const u8 h = Display.metrics.line_height;
    GUI_CreateLabelBox(&gui->label[relrow], 0, (u16)y, 0, h, &labelDesc, nullptr, nullptr, STDMIX_ModeName(absrow));
    const u16 sel_y = (u16)(y + Display.metrics.line_space);
    GUI_CreateTextSelectPlate(&gui->rate[relrow], 0, sel_y, 30, h, &Display.font[THEME_TINY], nullptr, rate_cb, pos);
    GUI_CreateTextSelectPlate(&gui->expo[relrow], 31, sel_y, 36, h, &labelDesc, nullptr, expo_cb, pos);
    return 2;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    // Negative columns count from the end of the row, so with two columns -1 is the expo and -2
    // the rate.
    switch (col) {
    case 0:
    case -2: return (guiObject_t*)&gui->rate[relrow];
    case 1:
    case -1: return (guiObject_t*)&gui->expo[relrow];
    default: return nullptr;
    }
}

// Builds the page for `drexp_type`, both on entry and after a change of type. The old objects go
// before `mp` is cleared, because their callbacks use its mixer pointers without a null check.
static void show_page(void)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    memset(mp, 0, sizeof(*mp));
    // Set before the early return below; otherwise an unsuitable model would have the page rebuilt
    // at every event.
    drexp_type_shown = drexp_type;
    const int count = STDMIX_GetMixers(mp->mixer_ptr, type_dest(), MAX_DREXP_MIXERS);
    const int expected = INPUT_NumSwitchPos(mapped_std_channels.switches[SWITCHFUNC_DREXP_AIL + drexp_type]);
    // Each switch position needs exactly one mixer: a three-position switch with two mixers is
    // refused. `cur_mixer` is then still null from the memset, which keeps the event function from
    // touching rows that were not built.
    if (expected < 1 || count != expected) {
        STDMIX_ShowInvalidModel(&gui->msg);
        return;
    }
    positions = (u8)count;
    // The position is kept across types where possible. Coming from position 2 to a type with two
    // positions, it starts again at 0.
    if (current_position >= positions)
        current_position = 0;
    mp->cur_mixer = mp->mixer_ptr[current_position];

    GUI_CreateTextSelectPlate(&gui->type, 0, 0, 60, Display.metrics.header_widget_height, &labelDesc, nullptr,
                              type_cb, nullptr);
    const u8 header = Display.metrics.header_height;
    // A row is two text lines high, matching what row_cb places.
    GUI_CreateScrollable(&gui->scrollable, 0, header, 76, GUI_SCREEN_HEIGHT - header,
                         (u8)(2 * Display.metrics.line_space), positions, row_cb, getobj_cb, nullptr, nullptr);
    GUI_CreateXYGraph(&gui->graph, 77, 2, 50, RIGHT_VIEW_HEIGHT, CHAN_MIN_VALUE, -GRAPH_MAX, CHAN_MAX_VALUE,
                      GRAPH_MAX, 0, 0, curve_cb, curpos_cb, nullptr, nullptr);
    GUI_SetSelected(&gui->type.header);
}

// `drexp_type` is static, so the page reopens with the type last chosen.
void PAGE_DrExpInit(int page)
{
    (void)page;
    show_page();
}

void PAGE_DrExpCurvesEvent(void)
{
    // Rebuilding here instead of in type_cb avoids removing the type select while its own callback
    // is running.
    if (drexp_type != drexp_type_shown) {
        show_page();
        return;
    }
    if (!mp->cur_mixer)
        return;
    // A row selected shows its position's curve.
    guiObject_t* sel = GUI_GetSelected();
    for (int i = 0; i < PAGE_LIST_ROWS; i++) {
        if (sel == &gui->rate[i].header || sel == &gui->expo[i].header) {
            // The widget's number is not the position once the list has scrolled, so the position
            // comes from the data row_cb gave the select. If widget row 0 holds position 1, the
            // graph shows position 1.
            show_position((int)(intptr_t)gui->rate[i].cb_data);
            break;
        }
    }
    if (MIXER_GetCachedInputs(mp->raw, 100))
        GUI_Redraw(&gui->graph);
}

void PAGE_DrExpEvent(void) { PAGE_DrExpCurvesEvent(); }
