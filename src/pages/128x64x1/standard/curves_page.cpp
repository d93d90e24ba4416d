// Throttle curves and Pitch curves: one curve per fly mode (and for pitch
// one more while the throttle is held), edited as nine points of which
// only the ends and the points the user picks are set by hand; the others
// follow the straight line between them.
#include "pages/128x64x1/standard/curves_page.h"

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

enum CurvesMode {
    CURVESMODE_PITCH = 0,
    CURVESMODE_THROTTLE = 1,
};

#define LAST_POINT (CURVE_PAGE_POINTS - 1)
#define MAX_CURVE_MIXERS 4
#define POINT_STEP_X (2 * CHAN_MAX_VALUE / LAST_POINT)  // 25 % of travel

static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct stdcurve_objs* const gui = &gui_objs.u.stdcurve;

static enum CurvesMode curve_mode;
static u8 pit_mode;        // enum PitThroMode
static u8 pit_hold_state;  // 1: the pitch has its throttle-hold curve
// Per curve (pit_mode + 4 * curve_mode): bit i - 1 set when point i is set
// by hand. Kept from one visit to the next.
static u8 selectable_bitmaps[7];
static u8 fly_positions;  // positions of the fly-mode switch

static u8* bitmap(void) { return &selectable_bitmaps[pit_mode + 4 * curve_mode]; }

static int editable(int point)
{
    return point == 0 || point == LAST_POINT || (*bitmap() >> (point - 1)) & 1;
}

// Point i of the nine, as the curve has it now. A curve of another type
// (a shipped 5-point curve, say) is read at the nine points' places.
static s8 point_value(struct Mixer* mix, int i)
{
    if (CURVE_TYPE(&mix->curve) == CURVE_9POINT)
        return mix->curve.points[i];
    s32 y = CURVE_Evaluate((s16)(CHAN_MIN_VALUE + POINT_STEP_X * i), &mix->curve);
    y = (y + (y < 0 ? -CHAN_MULTIPLIER / 2 : CHAN_MULTIPLIER / 2)) / CHAN_MULTIPLIER;
    return (s8)(y > 100 ? 100 : y < -100 ? -100 : y);
}

// The page edits nine points; a curve of another type becomes the 9-point
// curve that it looked like, so that every point shown is the one stored.
static void make_nine_points(struct Mixer* mix)
{
    if (CURVE_TYPE(&mix->curve) == CURVE_9POINT)
        return;
    s8 p[CURVE_PAGE_POINTS];
    for (int i = 0; i < CURVE_PAGE_POINTS; i++)
        p[i] = point_value(mix, i);
    memcpy(mix->curve.points, p, sizeof(p));
    mix->curve.type = (enum CurveType)(CURVE_9POINT | CURVE_SMOOTHING(&mix->curve));
}

// Every point not set by hand lies on the line between the hand-set points
// (and the ends) around it.
static void auto_generate_points(struct Mixer* mix)
{
    s8* p = mix->curve.points;
    int a = 0;
    for (int b = 1; b <= LAST_POINT; b++) {
        if (!editable(b))
            continue;
        for (int j = a + 1; j < b; j++)
            p[j] = (s8)(p[a] + (p[b] - p[a]) * (j - a) / (b - a));
        a = b;
    }
}

static void redraw_curve(void)
{
    GUI_Redraw(&gui->graph);
    for (int i = 0; i < CURVE_PAGE_POINTS; i++)
        GUI_Redraw(&gui->val[i]);
}

// ---- Which mixer is edited ---------------------------------------------------

static u8 hold_switch(void) { return (u8)INPUT_GetFirstSwitch(mapped_std_channels.switches[SWITCHFUNC_HOLD]); }

// Fetches the curve mixers; 0 when they do not fit the fly-mode switch.
static int get_mixers(void)
{
    const u8 dest = curve_mode == CURVESMODE_THROTTLE ? mapped_std_channels.throttle : mapped_std_channels.pitch;
    const int count = STDMIX_GetMixers(mp->mixer_ptr, dest, MAX_CURVE_MIXERS);
    pit_hold_state = 0;
    if (curve_mode == CURVESMODE_PITCH) {
        struct Mixer* last = mp->mixer_ptr[3] ? mp->mixer_ptr[3] : mp->mixer_ptr[2];
        if (last && MIXER_SRC(last->sw) == MIXER_SRC(mapped_std_channels.switches[SWITCHFUNC_HOLD]))
            pit_hold_state = 1;
    }
    const int positions = INPUT_NumSwitchPos(mapped_std_channels.switches[SWITCHFUNC_FLYMODE]);
    fly_positions = (u8)positions;
    return positions > 0 && count == positions + pit_hold_state;
}

// The hold curve follows the position curves; without hold there is none.
static void select_mixer(void)
{
    const int index = pit_mode == PITTHROMODE_HOLD ? fly_positions : pit_mode;
    mp->cur_mixer = index < MAX_CURVE_MIXERS ? mp->mixer_ptr[index] : nullptr;
}

// The points and the graph are shown whenever there is a curve to edit.
static void show_points(void)
{
    const u8 hidden = mp->cur_mixer == nullptr;
    for (int i = 0; i < CURVE_PAGE_POINTS; i++) {
        GUI_SetHidden(&gui->vallbl[i].header, hidden);
        GUI_SetHidden(&gui->val[i].header, hidden);
        GUI_TextSelectEnable(&gui->val[i], (u8)editable(i));
    }
    GUI_SetHidden(&gui->graph.header, hidden);
    const u8 hold_hidden = pit_mode != PITTHROMODE_HOLD;
    if (hold_hidden != ((gui->hold.header.flags & OBJ_HIDDEN) != 0)) {
        GUI_SetHidden(&gui->hold.header, hold_hidden);
        // The hold select sits on the header's underline: clearing it
        // takes a piece of the line along, so the whole screen is drawn.
        GUI_RedrawAllObjects();
    }
    redraw_curve();
}

// ---- Callbacks -----------------------------------------------------------------

static const char* mode_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    const int last = fly_positions - 1;
    const int max = curve_mode == CURVESMODE_THROTTLE ? last : PITTHROMODE_HOLD;
    u8 changed = 0;
    int mode = GUI_TextSelectHelper(pit_mode, PITTHROMODE_NORMAL, max, (s8)dir, 1, 1, &changed);
    if (changed) {
        // Positions the switch does not have are skipped.
        if (mode > last && mode < PITTHROMODE_HOLD)
            mode = dir > 0 ? PITTHROMODE_HOLD : last;
        pit_mode = (u8)mode;
        select_mixer();
        show_points();
    }
    return STDMIX_ModeName(pit_mode);
}

// Hold on gives the pitch a curve of its own, active while the hold
// switch is away from position 0; hold off drops it.
static void set_hold_state(u8 state)
{
    struct Mixer mixers[MAX_CURVE_MIXERS];
    int count = 0;
    for (; count < fly_positions; count++)
        mixers[count] = *mp->mixer_ptr[count];
    if (state) {
        struct Mixer* extra = mp->mixer_ptr[fly_positions];
        mixers[count] = extra ? *extra : *mp->mixer_ptr[0];
        mixers[count].sw = (u8)(hold_switch() | MIXER_SRC_INVERT);
        count++;
    }
    MIXER_SetMixers(mixers, count);
    get_mixers();
    select_mixer();
}

static const char* hold_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 changed = 0;
    const u8 state = (u8)GUI_TextSelectHelper(pit_hold_state, 0, 1, (s8)dir, 1, 1, &changed);
    // A position mixer more than the fly-mode switch has leaves no room.
    if (changed && fly_positions < MAX_CURVE_MIXERS) {
        set_hold_state(state);
        show_points();
    }
    return pit_hold_state ? "On" : "Off";
}

static const char* point_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const int i = (int)(intptr_t)data;
    struct Mixer* mix = mp->cur_mixer;
    if (!mix)
        return "";
    if (dir != 0 && editable(i)) {
        u8 changed = 0;
        const s32 value = GUI_TextSelectHelper(point_value(mix, i), -100, 100, (s8)dir, 1, 5, &changed);
        if (changed) {
            MIXER_BeginEdit();
            make_nine_points(mix);
            mix->curve.points[i] = (s8)value;
            auto_generate_points(mix);
            MIXER_EndEdit();
            redraw_curve();
        }
    }
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", point_value(mix, i));
    return tempstring;
}

// Enter on an inner point sets it by hand or lets it follow the line again.
static void point_press_cb(guiObject_t* obj, void* data)
{
    const int i = (int)(intptr_t)data;
    if (i == 0 || i == LAST_POINT || !mp->cur_mixer)
        return;
    *bitmap() ^= (u8)(1 << (i - 1));
    GUI_TextSelectEnable((guiTextSelect_t*)obj, (u8)editable(i));
    if (!editable(i)) {
        MIXER_BeginEdit();
        make_nine_points(mp->cur_mixer);
        auto_generate_points(mp->cur_mixer);
        MIXER_EndEdit();
        redraw_curve();
    }
}

static s16 curve_cb(s16 xval, void* data)
{
    (void)data;
    if (!mp->cur_mixer)
        return 0;
    return STDMIX_EvalMixerCb(xval, mp->cur_mixer, CHAN_MAX_VALUE, CHAN_MIN_VALUE);
}

// The curve at the position of its source as last cached.
static u8 curpos_cb(s16* x, s16* y, u8 pos, void* data)
{
    (void)data;
    if (pos != 0 || !mp->cur_mixer)
        return 0;
    s16 v = mp->raw[MIXER_SRC(mp->cur_mixer->src)];
    v = v > CHAN_MAX_VALUE ? CHAN_MAX_VALUE : v < CHAN_MIN_VALUE ? CHAN_MIN_VALUE : v;
    *x = v;
    *y = STDMIX_EvalMixerCb(v, mp->cur_mixer, CHAN_MAX_VALUE, CHAN_MIN_VALUE);
    return 1;
}

// ---- The page ---------------------------------------------------------------------

// Points in reading order: each row's label, then its select.
static const struct {
    u8 point;
    u8 x;
    u8 dy;  // below line_height
} point_places[CURVE_PAGE_POINTS] = {
    {0, 0, 1},  {8, 39, 1},  {4, 20, 10}, {1, 0, 19}, {2, 39, 19},
    {3, 0, 28}, {5, 39, 28}, {6, 0, 37},  {7, 39, 37},
};
static const char* const point_names[CURVE_PAGE_POINTS] = {"L", "2", "3", "4", "M", "6", "7", "8", "H"};

static void show_page(enum CurvesMode mode)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    memset(mp, 0, sizeof(*mp));
    curve_mode = mode;
    if (!get_mixers()) {
        STDMIX_ShowInvalidModel(&gui->msg);
        return;
    }
    // A mode remembered from a model with more positions starts over.
    if (pit_mode >= fly_positions && (curve_mode == CURVESMODE_THROTTLE || pit_mode != PITTHROMODE_HOLD))
        pit_mode = PITTHROMODE_NORMAL;
    select_mixer();

    const u8 h = Display.metrics.line_height;
    PAGE_ShowHeader("Mode");
    GUI_CreateTextSelectPlate(&gui->mode, 35, 0, 55, Display.metrics.header_widget_height, &labelDesc, nullptr,
                              mode_cb, nullptr);
    GUI_CreateTextSelectPlate(&gui->hold, 92, 0, 36, Display.metrics.header_widget_height, &labelDesc, nullptr,
                              hold_cb, nullptr);

    struct LabelDesc tiny = Display.font[THEME_TINY];
    for (const auto& place : point_places) {
        const int i = place.point;
        const u16 y = (u16)(h + place.dy);
        void* point = (void*)(intptr_t)i;
        const bool inner = i != 0 && i != LAST_POINT;
        GUI_CreateLabelBox(&gui->vallbl[i], place.x, y, 5, 9, &tiny, nullptr, nullptr, point_names[i]);
        GUI_CreateTextSelectPlate(&gui->val[i], (u16)(place.x + 5), y, 32, 9, &tiny,
                                  inner ? point_press_cb : nullptr, point_cb, point);
    }
    GUI_CreateXYGraph(&gui->graph, 77, (u16)(h + 1), 50, 50, CHAN_MIN_VALUE, CHAN_MIN_VALUE, CHAN_MAX_VALUE,
                      CHAN_MAX_VALUE, 0, 0, curve_cb, curpos_cb, nullptr, nullptr);
    show_points();
    GUI_SetSelected(&gui->mode.header);
}

void PAGE_CurvesEvent(void)
{
    if (mp->cur_mixer && MIXER_GetCachedInputs(mp->raw, 100))
        GUI_Redraw(&gui->graph);
}

void PAGE_ThroCurvesInit(int page)
{
    (void)page;
    show_page(CURVESMODE_THROTTLE);
}
void PAGE_ThroCurvesEvent(void) { PAGE_CurvesEvent(); }

void PAGE_PitCurvesInit(int page)
{
    (void)page;
    show_page(CURVESMODE_PITCH);
}
void PAGE_PitCurvesEvent(void) { PAGE_CurvesEvent(); }
