// The channel editor: a channel's mixers edited through one of the
// templates (Simple, Expo & D/R, Complex) on a working copy, with a live
// graph of the edited mixer and, on Complex, a bar of the channel output.
// The model changes only on Save or a long press of Enter.
#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "curves.h"
#include "inputs.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "pages/128x64x1/reorder_list.h"

// MIXPAGE_EditChannel loads a channel into the working copy, and MIXPAGE_ChangeTemplate builds the
// header and a scrolling body from the current template's row table. The table entry is the
// callback data of its widgets and names the mixer they edit. Callbacks that alter a mixer end in
// changed(), which makes the copy fit its template, then updates the row states and the graphs.
// The curve editor and the reorder list take over the screen and come back through
// MIXPAGE_ChangeTemplate(1), which rebuilds everything from the same copy.
static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct advmixcfg_objs* const gui = &gui_objs.u.advmixcfg;

// The kind decides which widget row_cb creates, which field value_cb steps and what a press does.
enum RowKind {
    ROW_SRC,
    ROW_CURVE,
    ROW_SCALE,
    ROW_OFFSET,
    ROW_SWITCH,
    ROW_RATE,  // the Mid-Rate / Low-Rate link button
    ROW_MIXERS,
    ROW_PAGE,
    ROW_MUX,
    ROW_TRIM,
};

// Lies outside the working mixer indices, so it cannot be mistaken for one of them.
#define CUR_MIXER 0xFF

// Widgets keep a pointer to their entry, so the tables must outlive them; they are static for that
// reason.
struct row_def {
    u8 kind;
    u8 mixer;  // working mixer 0..2, or the edited one
    const char* label;  // none: the row has only its select
    u8 units;           // row units (Expo & D/R); a separator above the row when 3
};

// This body is built without a size callback, so all its rows have the same height.
static const struct row_def simple_rows[] = {
    {ROW_SRC, 0, "Src", 1},
    {ROW_CURVE, 0, "Curve", 1},
    {ROW_SCALE, 0, "Scale", 1},
    {ROW_OFFSET, 0, "Offset", 1},
};

// A marker, not a height: size_cb gives such a row 2 units, and row_cb draws the line above it.
#define SEPARATED 3
// selection_cb depends on this order: rows 0..2 belong to the high rate, 3..6 to the mid rate and
// 7..10 to the low rate. Moving, adding or removing a row means changing the numbers there.
static const struct row_def expo_rows[] = {
    {ROW_SRC, 0, "Src", 2},          {ROW_CURVE, 0, "High-Rate", 2}, {ROW_SCALE, 0, "Scale", 2},
    {ROW_SWITCH, 1, "Switch1", SEPARATED}, {ROW_RATE, 1, "Mid-Rate", 1},  {ROW_CURVE, 1, nullptr, 1},
    {ROW_SCALE, 1, "Scale1", 2},     {ROW_SWITCH, 2, "Switch2", SEPARATED}, {ROW_RATE, 2, "Low-Rate", 1},
    {ROW_CURVE, 2, nullptr, 1},      {ROW_SCALE, 2, "Scale2", 2},
};

// All rows follow the edited mixer, so changing the page needs no rebuild of the list.
static const struct row_def complex_rows[] = {
    {ROW_MIXERS, CUR_MIXER, "Mixers", 1}, {ROW_PAGE, CUR_MIXER, "Page", 1},
    {ROW_SWITCH, CUR_MIXER, "Switch", 1}, {ROW_MUX, CUR_MIXER, "Mux", 1},
    {ROW_SRC, CUR_MIXER, "Src", 1},       {ROW_CURVE, CUR_MIXER, "Curve", 1},
    {ROW_SCALE, CUR_MIXER, "Scale", 1},   {ROW_OFFSET, CUR_MIXER, "Offset", 1},
    {ROW_TRIM, CUR_MIXER, nullptr, 2},
};

// Indexed by the mux value, so the order must match the enum.
static const char* const mux_names[MUX_LAST] = {"replace", "mult", "add", "max", "min", "delay"};

// The body's rows and which of them each visible row is.
static const struct row_def* rows;
static u8 row_count;
// Index into rows for each visible row, -1 where none was built. An entry can outlive its widgets
// after a scroll, so users of it also check OBJ_USED where that matters.
static s8 shown_row[PAGE_LIST_ROWS];
// The body has its graphs on screen.
static u8 graphs_shown;

// Position of the edited mixer in the working array, 0 when none is set yet.
static int cur_index(void) { return mp->cur_mixer ? (int)(mp->cur_mixer - mp->mixer) : 0; }

static struct Mixer* mixer_of(const struct row_def* row)
{
    return row->mixer == CUR_MIXER ? mp->cur_mixer : &mp->mixer[row->mixer];
}

static int is_plane(void) { return Model.type != MODELTYPE_HELI; }

// ---- Keeping the working mixers consistent ------------------------------------------

static void sync_mixers(void)
{
    // Forces on the working mixers what the template does not let the user choose, and sets
    // num_mixers from it. It runs again after each change, so it must give the same result when
    // nothing has changed.
    switch (mp->cur_template) {
    case MIXERTEMPLATE_SIMPLE:
        mp->mixer[0].sw = 0;
        // The mux type sits in the low four bits of flags; the other bits, such as the trim flag,
        // are kept.
        mp->mixer[0].flags = (u8)((mp->mixer[0].flags & ~0x0F) | MUX_REPLACE);
        mp->num_mixers = 1;
        break;
    case MIXERTEMPLATE_COMPLEX:
        // The Complex count is kept in its own field, so a visit to another template, which
        // overwrites num_mixers, does not lose it.
        mp->num_mixers = mp->num_complex_mixers;
        break;
    case MIXERTEMPLATE_EXPO_DR: {
        struct Mixer* m0 = &mp->mixer[0];
        mp->num_mixers = 1;
        // Mixers 1 and 2 are the mid and low rate. A rate is in use only when it has a switch; it
        // then takes source, destination and trim from the high rate.
        for (int k = 1; k <= 2; k++) {
            struct Mixer* m = &mp->mixer[k];
            if (m->sw) {
                mp->num_mixers++;
                m->src = m0->src;
                m->dest = m0->dest;
                m->flags = (u8)(MUX_REPLACE | (m0->flags & MIXER_APPLY_TRIM));
                m->offset = 0;
            } else {
                // Source 0 marks a mixer as unused; source_enabled relies on this to pass over the
                // rate.
                m->src = 0;
            }
            // Done with or without a switch, so a linked rate already has the right curve when it
            // gets its switch.
            if (mp->link_curves & (1 << (k - 1)))
                m->curve = m0->curve;
        }
        m0->flags = (u8)((m0->flags & ~0x0F) | MUX_REPLACE);
        m0->offset = 0;
        m0->sw = 0;
        break;
    }
    default:
        mp->num_mixers = 0;
        break;
    }
}

// k is 1 for the mid rate (bit 0) and 2 for the low rate (bit 1). With link_curves 0xFE the mid
// rate has its own curve and the low rate is linked. 0 is not a valid k.
static int rate_linked(int k) { return (mp->link_curves >> (k - 1)) & 1; }

// The source row is off while the curve ignores its source: a fixed
// value. Expo & D/R keeps it while any rate still reads the source.
static int source_enabled(void)
{
    // Complex edits one mixer at a time, so only that one counts here.
    if (mp->cur_template == MIXERTEMPLATE_COMPLEX)
        return CURVE_TYPE(&mp->cur_mixer->curve) != CURVE_FIXED;
    if (CURVE_TYPE(&mp->mixer[0].curve) != CURVE_FIXED)
        return 1;
    if (mp->cur_template != MIXERTEMPLATE_EXPO_DR)
        return 0;
    for (int k = 1; k <= 2; k++)
        if (mp->mixer[k].src && CURVE_TYPE(&mp->mixer[k].curve) != CURVE_FIXED)
            return 1;
    return 0;
}

// Whether a row can be stepped: the rate rows follow their switch, a
// linked rate's curve follows the high rate.
static int row_enabled(const struct row_def* row)
{
    if (row->kind == ROW_SRC)
        return source_enabled();
    // The switch row stays enabled without a switch; otherwise a rate could not be given one.
    if (mp->cur_template != MIXERTEMPLATE_EXPO_DR || row->mixer == 0 || row->kind == ROW_SWITCH)
        return 1;
    if (!mp->mixer[row->mixer].sw)
        return 0;
    return row->kind != ROW_CURVE || !rate_linked(row->mixer);
}

// Relies on the enum order: types up to CURVE_FIXED do not open the curve editor.
static int curve_editable(const struct Mixer* m) { return CURVE_TYPE(&m->curve) > CURVE_FIXED; }

// Enables, press frames and visibility of visible row `rel`.
static void apply_row_state(int rel)
{
    if (shown_row[rel] < 0)
        return;
    // Rows past the visible ones were removed by a scroll.
    if (!((gui->value[rel].header.flags | gui->button[rel].header.flags) & OBJ_USED))
        return;
    const struct row_def* row = &rows[shown_row[rel]];
    struct Mixer* m = mixer_of(row);
    guiTextSelect_t* select = &gui->value[rel];
    const int enabled = row_enabled(row);
    switch (row->kind) {
    case ROW_RATE:
        GUI_ButtonEnable((guiObject_t*)&gui->button[rel], (u8)(mp->mixer[row->mixer].sw != 0));
        return;
    case ROW_TRIM:
        GUI_SetHidden((guiObject_t*)&gui->button[rel], !MIXER_SourceHasTrim(MIXER_SRC(mp->mixer[0].src)));
        return;
    case ROW_SRC:
        GUI_TextSelectEnable(select, (u8)enabled);
        // A press inverts the source, so without a source there is no press frame.
        GUI_TextSelectEnablePress(select, (u8)(enabled && MIXER_SRC(m->src) != 0));
        break;
    case ROW_SWITCH:
        GUI_TextSelectEnablePress(select, MIXER_SRC(m->sw) != 0);
        break;
    case ROW_CURVE:
        GUI_TextSelectEnable(select, (u8)enabled);
        GUI_TextSelectEnablePress(select, (u8)(enabled && curve_editable(m)));
        break;
    default:
        GUI_TextSelectEnable(select, (u8)enabled);
        break;
    }
    GUI_Redraw(select);
}

static void refresh_rows(void)
{
    for (int rel = 0; rel < PAGE_LIST_ROWS; rel++)
        apply_row_state(rel);
}

static void changed(void)
{
    // The order matters: the row states depend on sources and curves that the sync may just have
    // changed, and the graphs show the synced mixers.
    sync_mixers();
    refresh_rows();
    MIXPAGE_RedrawGraphs();
}

// ---- Graphs ---------------------------------------------------------------------

static s32 clamp(s32 v, s32 limit) { return v > limit ? limit : v < -limit ? -limit : v; }

// The edited mixer's output for input x, without switch, mux or limits. A curve value of 10000
// with scalar 50 and offset 10 gives 5000 + 1000 = 6000. The clamp matches the graph's vertical
// range.
static s16 response_at(struct Mixer* m, s16 x)
{
    s32 y = CURVE_Evaluate(MIXER_SRC_IS_INV(m->src) ? (s16)-x : x, &m->curve);
    y = y * m->scalar / 100 + m->offset * 100;
    return (s16)clamp(y, 12500);
}

static s16 response_cb(s16 x, void* data)
{
    (void)data;
    return mp->cur_mixer ? response_at(mp->cur_mixer, x) : 0;
}

// Supplies one marker, the present input on the response line; any position after 0 ends the list.
// The input is clamped to the graph's width, and y is computed from the clamped x.
static u8 point_cb(s16* x, s16* y, u8 pos, void* data)
{
    (void)data;
    if (pos != 0 || !mp->cur_mixer)
        return 0;
    *x = (s16)clamp(mp->raw[MIXER_SRC(mp->cur_mixer->src)], 10000);
    *y = response_at(mp->cur_mixer, *x);
    return 1;
}

// The channel as the working copy would make it: the other channels'
// mixers, then the working ones, then the working limits.
static s16 output_cb(void* data)
{
    (void)data;
    // The mixers are worked out on a copy, so each redraw starts from the same inputs in mp->raw.
    s16 raw[MIXER_NUM_SOURCES];
    memcpy(raw, mp->raw, sizeof(raw));
    // The channels are built up from zero here, not from the values they had when the inputs were
    // read.
    for (unsigned i = MIXER_SRC_CHANNEL; i < MIXER_NUM_SOURCES; i++)
        raw[i] = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        struct Mixer* m = &Model.mixers[i];
        // The model's own mixers for this channel are left out because the working ones take their
        // place below.
        if (MIXER_SRC(m->src) && m->dest != mp->channel && m->dest < NUM_CHANNELS)
            MIXER_ApplyMixer(m, raw, nullptr);
    }
    for (unsigned i = 0; i < mp->num_mixers && i < MIXER_PAGE_MIXERS; i++)
        if (MIXER_SRC(mp->mixer[i].src))
            MIXER_ApplyMixer(&mp->mixer[i], raw, nullptr);
    s32 value;
    // Only output channels have limits; a virtual channel's value is taken straight from the
    // mixers.
    if (mp->channel < NUM_OUT_CHANNELS)
        value = MIXER_ApplyLimits(mp->channel, &mp->limit, raw, nullptr, APPLY_ALL);
    else
        value = raw[MIXER_SRC_CHANNEL + mp->channel];
    return (s16)clamp(value, 10000);
}

void MIXPAGE_RedrawGraphs(void)
{
    // changed() also runs for templates without a body, where there is no graph to redraw. The bar
    // exists on Complex only.
    if (!graphs_shown)
        return;
    GUI_Redraw(&gui->graph);
    if (mp->cur_template == MIXERTEMPLATE_COMPLEX)
        GUI_Redraw(&gui->bar);
}

// ---- Value and press callbacks ------------------------------------------------------

const char* PAGEMIXER_SetNumberCB(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    s8* value = (s8*)data;
    u8 moved = 0;
    *value = (s8)GUI_TextSelectHelper(*value, -100, 100, (s8)dir, 1, 5, &moved);
    if (moved)
        changed();
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", *value);
    return tempstring;
}

static const char* percent(s8* value, int dir, u8 enabled)
{
    u8 moved = 0;
    // A disabled row still shows its value but cannot step it; moved then stays 0 and nothing is
    // synced.
    if (enabled)
        *value = (s8)GUI_TextSelectHelper(*value, -125, 125, (s8)dir, 1, 5, &moved);
    if (moved)
        changed();
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", *value);
    return tempstring;
}

static void set_num_mixers(int count)
{
    const int old = mp->num_complex_mixers;
    mp->num_complex_mixers = (u8)count;
    // A mixer that is added without a source gets source 1, because source 0 would make it count
    // as unused.
    if (count > old && !MIXER_SRC(mp->mixer[count - 1].src))
        mp->mixer[count - 1].src = 1;
    changed();
}

// Steps the row's field by dir and returns its text, so a single function serves both input and
// drawing. Texts built in tempstring last only until its next use.
static const char* value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    const struct row_def* row = (const struct row_def*)data;
    struct Mixer* m = mixer_of(row);
    const u8 enabled = (u8)row_enabled(row);
    u8 moved = 0;
    switch (row->kind) {
    case ROW_SRC:
        // The curve ignores the source here; the stored one stays in the mixer and shows again
        // with another curve type.
        if (!enabled)
            return "None";
        m->src = (u8)INPUT_SelectSource(m->src, dir, &moved);
        if (moved)
            changed();
        return INPUT_SourceName(tempstring, m->src);
    case ROW_SWITCH:
        m->sw = (u8)INPUT_SelectSource(m->sw, dir, &moved);
        if (moved)
            changed();
        return INPUT_SourceName(tempstring, m->sw);
    case ROW_CURVE: {
        // The rate's curve is a copy of the high rate's, so its own name would suggest a choice
        // that is not there.
        if (mp->cur_template == MIXERTEMPLATE_EXPO_DR && row->mixer > 0 && rate_linked(row->mixer))
            return "Linked";
        if (enabled) {
            const int type = GUI_TextSelectHelper(CURVE_TYPE(&m->curve), CURVE_NONE, CURVE_13POINT, (s8)dir, 1, 1,
                                                  &moved);
            if (moved) {
                // The type field also holds the smoothing flag, which is carried over to the new
                // type.
                m->curve.type = (enum CurveType)(type | CURVE_SMOOTHING(&m->curve));
                changed();
            }
        }
        return CURVE_GetName(tempstring, &m->curve);
    }
    case ROW_SCALE:
        return percent(&m->scalar, dir, enabled);
    case ROW_OFFSET:
        return percent(&m->offset, dir, enabled);
    case ROW_MUX: {
        const int mux = GUI_TextSelectHelper(MIXER_MUX(m), MUX_REPLACE, MUX_LAST - 1, (s8)dir, 1, 1, &moved);
        if (moved) {
            m->flags = (u8)((m->flags & ~0x0F) | mux);
            changed();
        }
        return (unsigned)MIXER_MUX(m) < MUX_LAST ? mux_names[MIXER_MUX(m)] : "";
    }
    case ROW_MIXERS: {
        // The lower bound keeps the edited mixer in the count: on page 2 of 3 the count can go
        // down to 2 but not to 1.
        const int count = GUI_TextSelectHelper(mp->num_mixers, cur_index() + 1, MIXER_PAGE_MIXERS, (s8)dir, 1, 1,
                                               &moved);
        if (moved)
            set_num_mixers(count);
        tfp_snprintf(tempstring, sizeof(tempstring), "%d", mp->num_mixers);
        return tempstring;
    }
    case ROW_PAGE: {
        const int page = GUI_TextSelectHelper(cur_index() + 1, 1, mp->num_mixers, (s8)dir, 1, 1, &moved);
        if (moved) {
            // Every row reads the edited mixer when drawn: showing another
            // mixer is a redraw of the rows, the selection stays.
            mp->cur_mixer = &mp->mixer[page - 1];
            // The new mixer may have another curve type or no source, so enables and press frames
            // have to be worked out again.
            refresh_rows();
            for (int rel = 0; rel < PAGE_LIST_ROWS; rel++)
                if (shown_row[rel] >= 0 && (gui->value[rel].header.flags & OBJ_USED))
                    GUI_Redraw(&gui->value[rel]);
            MIXPAGE_RedrawGraphs();
        }
        tfp_snprintf(tempstring, sizeof(tempstring), "%d", cur_index() + 1);
        return tempstring;
    }
    default:
        return "";
    }
}

// The curve editor removed all objects, so the header is rebuilt as well.
static void curve_closed(void) { MIXPAGE_ChangeTemplate(1); }

static void reorder_mixers_cb(u8* list);

// List entries count mixers from 1, as 0 stands for an empty place.
static const char* mixer_entry_cb(u8 value)
{
    if (value == 0)
        return "";
    if (value == REORDER_NEW_ENTRY)
        return "New";
    tfp_snprintf(tempstring, sizeof(tempstring), "%s %d", "Mixer", value);
    return tempstring;
}

static void press_cb(guiObject_t* obj, void* data)
{
    (void)obj;
    const struct row_def* row = (const struct row_def*)data;
    struct Mixer* m = mixer_of(row);
    switch (row->kind) {
    case ROW_SRC:
        if (MIXER_SRC(m->src) && source_enabled()) {
            m->src ^= MIXER_SRC_INVERT;
            changed();
        }
        break;
    case ROW_SWITCH:
        if (MIXER_SRC(m->sw)) {
            m->sw ^= MIXER_SRC_INVERT;
            changed();
        }
        break;
    case ROW_CURVE:
        if (!row_enabled(row) || !curve_editable(m))
            break;
        // Set before the curve editor opens, as that reads the source of cur_mixer to see whether
        // the graph is reversed. On Expo & D/R the row may belong to another rate than the one
        // shown so far.
        mp->cur_mixer = m;
        GUI_SelectionNotify(nullptr);
        // The curve lies in the working copy, so Save in the curve editor changes that copy and
        // not yet the model.
        MIXPAGE_EditCurves(&m->curve, curve_closed);
        break;
    case ROW_PAGE:
        GUI_SelectionNotify(nullptr);
        PAGE_ShowReorderList(mp->list, mp->num_mixers, (u8)cur_index(), MIXER_PAGE_MIXERS, mixer_entry_cb,
                             reorder_mixers_cb);
        break;
    default:
        break;
    }
}

static const char* rate_text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    return ((const struct row_def*)data)->label;
}

static void rate_press_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const struct row_def* row = (const struct row_def*)data;
    if (!mp->mixer[row->mixer].sw)
        return;
    // Linking lets the sync in changed() overwrite the rate's curve with the high rate's.
    // Unlinking leaves that copy in place as the starting point for a curve of its own.
    mp->link_curves ^= (u8)(1 << (row->mixer - 1));
    changed();
}

static const char* trim_text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    return (mp->cur_mixer->flags & MIXER_APPLY_TRIM) ? "Trim" : "No Trim";
}

static void trim_press_cb(guiObject_t* obj, const void* data)
{
    (void)data;
    mp->cur_mixer->flags ^= MIXER_APPLY_TRIM;
    GUI_Redraw(obj);
    changed();
}

// ---- The mixer reorder of Complex ---------------------------------------------------

static void reorder_mixers_cb(u8* list)
{
    // Without a list nothing is reordered, and only the editor is rebuilt.
    if (list) {
        // Collected in a second array, since an old mixer may be needed after its place has been
        // given to another.
        struct Mixer mixers[MIXER_PAGE_MIXERS];
        const int old_cur = cur_index();
        int count = 0, cur = -1;
        for (int i = 0; i < MIXER_PAGE_MIXERS && list[i]; i++) {
            if (list[i] == REORDER_NEW_ENTRY) {
                memset(&mixers[count], 0, sizeof(mixers[count]));
                mixers[count].src = 1;
                mixers[count].dest = mp->channel;
            } else if (list[i] <= MIXER_PAGE_MIXERS) {
                mixers[count] = mp->mixer[list[i] - 1];
            } else {
                continue;
            }
            // Keeps the same mixer on screen at its new place: with mixer 1 edited and the list 2,
            // 1, 3, cur becomes 1. If it is listed twice, the first one counts.
            if (list[i] == old_cur + 1 && cur < 0)
                cur = count;
            count++;
        }
        // The places after the last entry are reset to unused mixers, so nothing old comes back
        // when the count is raised.
        for (int i = count; i < MIXER_PAGE_MIXERS; i++) {
            MIXER_InitMixer(&mixers[i], mp->channel);
            mixers[i].src = 0;
        }
        // An empty list leaves the working mixers as they were.
        if (count > 0) {
            memcpy(mp->mixer, mixers, sizeof(mixers));
            // The edited mixer was removed: stay at its position, or go to the last mixer if that
            // position is gone.
            if (cur < 0)
                cur = old_cur < count ? old_cur : count - 1;
            mp->cur_mixer = &mp->mixer[cur];
            // MIXPAGE_ChangeTemplate checks the edited mixer against this count, so it is set
            // before the rebuild.
            mp->num_complex_mixers = (u8)count;
        }
    }
    MIXPAGE_ChangeTemplate(1);
}

// ---- Building the editor ------------------------------------------------------------

static int size_cb(int absrow, void* data)
{
    (void)data;
    // Heights are in units of the row height from build_body: one text line on Expo & D/R, two on
    // Complex. A label with its select is thus 2 units on the first and 1 on the second.
    if (absrow < 0 || absrow >= row_count)
        return 1;
    if (mp->cur_template == MIXERTEMPLATE_EXPO_DR)
        return rows[absrow].units == SEPARATED ? 2 : rows[absrow].units;
    return rows[absrow].kind == ROW_TRIM ? 2 : 1;
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS || absrow >= row_count)
        return 0;
    const struct row_def* row = &rows[absrow];
    const u16 ls = Display.metrics.line_space, h = Display.metrics.line_height;
    // Each place is reused for rows of different kinds. Cleared flags keep a widget of the former
    // row from looking like part of this one.
    memset(&gui->label[relrow], 0, sizeof(gui->label[relrow]));
    memset(&gui->value[relrow], 0, sizeof(gui->value[relrow]));
    memset(&gui->button[relrow], 0, sizeof(gui->button[relrow]));
    memset(&gui->separator[relrow], 0, sizeof(gui->separator[relrow]));
    // Set before apply_row_state, which finds the row through it.
    shown_row[relrow] = (s8)absrow;
    struct LabelDesc desc = labelDesc;
    if (row->units == SEPARATED)
        GUI_CreateRect(&gui->separator[relrow], 0, (u16)y, 60, 1, &desc);
    if (row->kind == ROW_RATE || row->kind == ROW_TRIM) {
        desc.style = LABEL_CENTER;
        GUI_CreateButtonPlateText(&gui->button[relrow], 0, (u16)y, 60, h, &desc,
                                  row->kind == ROW_RATE ? rate_text_cb : trim_text_cb, 0,
                                  row->kind == ROW_RATE ? rate_press_cb : trim_press_cb, row);
        // Called after the widget exists, because rows without a used widget are skipped.
        apply_row_state(relrow);
        return 1;
    }
    u16 select_y = (u16)y;
    if (row->label) {
        desc.style = LABEL_LEFTCENTER;
        GUI_CreateLabelBox(&gui->label[relrow], 0, (u16)y, 60, h, &desc, nullptr, nullptr, row->label);
        // Below its label; a row without one, such as the curve under Mid-Rate, starts at y
        // itself.
        select_y = (u16)(y + ls);
    }
    desc.style = LABEL_CENTER;
    const u8 pressable = row->kind == ROW_SRC || row->kind == ROW_SWITCH || row->kind == ROW_CURVE ||
                         (row->kind == ROW_PAGE);
    GUI_CreateTextSelectPlate(&gui->value[relrow], 0, select_y, 60, h, &desc, pressable ? press_cb : nullptr,
                              value_cb, (void*)row);
    apply_row_state(relrow);
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    // Each row has one selectable widget, so only column 0 and -1 are answered.
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS || (col != 0 && col != -1) || shown_row[relrow] < 0)
        return nullptr;
    const u8 kind = rows[shown_row[relrow]].kind;
    if (kind == ROW_RATE || kind == ROW_TRIM)
        return (guiObject_t*)&gui->button[relrow];
    return (guiObject_t*)&gui->value[relrow];
}

// Expo & D/R: the rows of a rate edit that rate's mixer, and the graph
// shows it.
static void selection_cb(guiObject_t* obj)
{
    if (!obj || mp->cur_template != MIXERTEMPLATE_EXPO_DR)
        return;
    for (int rel = 0; rel < PAGE_LIST_ROWS; rel++) {
        if (shown_row[rel] < 0)
            continue;
        if (obj != (guiObject_t*)&gui->value[rel] && obj != (guiObject_t*)&gui->button[rel])
            continue;
        const int row = shown_row[rel];
        // Row numbers of expo_rows: up to 2 the high rate, up to 6 the mid rate, above that the
        // low rate.
        struct Mixer* m = row <= 2 ? &mp->mixer[0] : row <= 6 ? &mp->mixer[1] : &mp->mixer[2];
        if (row > 2)
            sync_mixers();
        // Moving between rows of the same rate leaves the graph alone.
        if (m != mp->cur_mixer) {
            mp->cur_mixer = m;
            MIXPAGE_RedrawGraphs();
        }
        return;
    }
}

static const char* title_cb(guiObject_t* obj, const void* data)
{
    (void)data;
    // The channel number travels in the pointer value itself; it is not an address.
    return MIXPAGE_ChanNameProtoCB(obj, (const void*)(uintptr_t)mp->channel);
}

static const char* template_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 moved = 0;
    // The cyclic templates come after Complex in the enum and are offered for helicopters only.
    const int max = is_plane() ? MIXERTEMPLATE_COMPLEX : MIXERTEMPLATE_CYC3;
    const int t = GUI_TextSelectHelper(mp->cur_template, MIXERTEMPLATE_NONE, max, (s8)dir, 1, 1, &moved);
    if (moved) {
        mp->cur_template = (enum TemplateType)t;
        // Rebuilds the body only: this callback belongs to a select in the header, which must
        // stay.
        MIXPAGE_ChangeTemplate(0);
    }
    return MIXER_TemplateName(mp->cur_template);
}

static void leave_editor(void)
{
    // The selection callback and the graph redraws refer to this page's widgets, so both are
    // switched off before the list replaces them.
    GUI_SelectionNotify(nullptr);
    graphs_shown = 0;
    MIXPAGE_ShowList();
}

static void save_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // When the save does not succeed the editor stays open with the working copy intact.
    if (PAGE_SaveMixerSetup(mp))
        leave_editor();
}

static unsigned editor_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        leave_editor();
        return 1;
    }
    if ((flags & BUTTON_LONGPRESS) && (buttons & CHAN_ButtonMask(BUT_ENTER))) {
        MIXPAGE_CancelPress();
        PAGE_SaveMixerSetup(mp);
        return 1;
    }
    return 0;
}

void MIXPAGE_CancelPress(void)
{
    guiObject_t* obj = objTOUCHED;
    // A text select remembers its pressed state and is set back to idle; other objects are only
    // redrawn. Clearing objTOUCHED leaves the release without an object to act on.
    if (obj && obj->Type == TextSelect) {
        ((guiTextSelect_t*)obj)->state = TEXTSEL_IDLE;
        GUI_Redraw(obj);
    } else if (obj) {
        GUI_Redraw(obj);
    }
    objTOUCHED = nullptr;
}

static void build_header(void)
{
    PAGE_RemoveAllObjects();
    // Set on each rebuild, since the curve editor puts its own handler in place.
    PAGE_SetActionCB(editor_action);
    const u8 hh = Display.metrics.header_height, wh = Display.metrics.header_widget_height;
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_UNDERLINE;
    GUI_CreateLabelBox(&gui->title, 0, 0, GUI_SCREEN_WIDTH, hh, &desc, title_cb, nullptr, nullptr);
    desc.style = LABEL_CENTER;
    GUI_CreateTextSelectPlate(&gui->tmpl, 40, 0, 50, wh, &desc, nullptr, template_cb, nullptr);
    GUI_CreateButtonPlateText(&gui->save, 90, 0, 38, wh, &desc, nullptr, 0, save_cb, "Save");
}

static void build_body(void)
{
    // Done before the list is created, because creating rows fills these entries in.
    for (int rel = 0; rel < PAGE_LIST_ROWS; rel++)
        shown_row[rel] = -1;
    // By default a row has room for a label line and a select line.
    u8 row_height = (u8)(2 * Display.metrics.line_space);
    int (*sizes)(int, void*) = nullptr;
    switch (mp->cur_template) {
    case MIXERTEMPLATE_SIMPLE:
        rows = simple_rows;
        row_count = (u8)(sizeof(simple_rows) / sizeof(simple_rows[0]));
        break;
    case MIXERTEMPLATE_EXPO_DR:
        rows = expo_rows;
        row_count = (u8)(sizeof(expo_rows) / sizeof(expo_rows[0]));
        // Single lines as the unit, so a button or an unlabeled select can take half the height of
        // a labeled row.
        row_height = Display.metrics.line_space;
        sizes = size_cb;
        break;
    case MIXERTEMPLATE_COMPLEX:
        rows = complex_rows;
        row_count = (u8)(sizeof(complex_rows) / sizeof(complex_rows[0]));
        sizes = size_cb;
        break;
    default:
        rows = nullptr;
        row_count = 0;
        // No body for this template; the null tells the next MIXPAGE_ChangeTemplate that there is
        // nothing to remove.
        mp->firstObj = nullptr;
        graphs_shown = 0;
        return;
    }
    const int ls = Display.metrics.line_space ? Display.metrics.line_space : 1;
    // Rounded down to an even number of lines, so that pairs of label and select fit. With 52
    // pixels and a line space of 9 that is 5 lines, cut to 4, or 36 pixels at the bottom of the
    // screen.
    const int lines = ((GUI_SCREEN_HEIGHT - Display.metrics.header_height) / ls) & ~1;
    const u16 height = (u16)(lines * ls);
    mp->firstObj = GUI_CreateScrollable(&gui->scrollable, 0, (u16)(GUI_SCREEN_HEIGHT - height), 64, height,
                                        row_height, row_count, row_cb, getobj_cb, sizes, nullptr);
    if (mp->cur_template == MIXERTEMPLATE_COMPLEX)
        GUI_CreateBarGraph(&gui->bar, 70, 15, 5, 48, -10000, 10000, BAR_VERTICAL, output_cb, nullptr);
    GUI_CreateXYGraph(&gui->graph, 77, 16, 48, 48, -10000, -12500, 10000, 12500, 0, 0, response_cb, point_cb,
                      nullptr, nullptr);
    // Set only now that the graph exists, as MIXPAGE_RedrawGraphs goes by it.
    graphs_shown = 1;
}

void MIXPAGE_ChangeTemplate(int show_header)
{
    // On Complex the edited mixer survives a rebuild, for example after its curve was edited. The
    // other templates start at mixer 0.
    const int keep = mp->cur_template == MIXERTEMPLATE_COMPLEX && mp->cur_mixer &&
                     cur_index() < mp->num_complex_mixers;
    if (!keep)
        mp->cur_mixer = &mp->mixer[0];
    // Corrected before the sync and the build, which both go by the template.
    if (is_plane() && mp->cur_template > MIXERTEMPLATE_COMPLEX)
        mp->cur_template = MIXERTEMPLATE_NONE;
    sync_mixers();
    if (show_header) {
        build_header();
    } else {
        GUI_SelectionNotify(nullptr);
        // Only the list and the graphs after it are removed; the header objects created before it
        // stay.
        if (mp->firstObj)
            GUI_RemoveHierObjects(mp->firstObj);
    }
    graphs_shown = 0;
    build_body();
    GUI_SetSelected((guiObject_t*)&gui->tmpl);
    // Installed once the rows exist, since it compares the selected object with their widgets.
    GUI_SelectionNotify(selection_cb);
}

void MIXPAGE_EditChannel(unsigned channel)
{
    mp->cur_template = MIXER_GetTemplate((int)channel);
    PAGE_SetModal(1);
    MIXER_GetLimit((int)channel, &mp->limit);
    mp->channel = (u8)channel;
    mp->num_complex_mixers = 1;
    mp->cur_mixer = nullptr;
    // Start all places as unused mixers of this channel, so those the model does not fill have
    // defined values. The source is cleared after the init, whatever that put there.
    for (int i = 0; i < MIXER_PAGE_MIXERS; i++) {
        memset(&mp->mixer[i], 0, sizeof(mp->mixer[i]));
        MIXER_InitMixer(&mp->mixer[i], channel);
        mp->mixer[i].src = 0;
    }
    if (mp->cur_template != MIXERTEMPLATE_NONE) {
        const int count = MIXER_GetMixers((int)channel, mp->mixer, MIXER_PAGE_MIXERS);
        // A channel whose mixers are gone still edits one.
        mp->num_complex_mixers = (u8)(count > 0 ? count : 1);
    }
    // All rates start linked, and a rate whose curve differs from the high rate's is then
    // unlinked: if only the mid rate differs, 0xFF becomes 0xFE. This must come before the build,
    // whose sync would otherwise overwrite the differing curve.
    mp->link_curves = 0xFF;
    if (mp->cur_template == MIXERTEMPLATE_EXPO_DR) {
        if (mp->num_complex_mixers > 1 && memcmp(&mp->mixer[1].curve, &mp->mixer[0].curve, sizeof(struct Curve)))
            mp->link_curves &= (u8)~1;
        if (mp->num_complex_mixers > 2 && memcmp(&mp->mixer[2].curve, &mp->mixer[0].curve, sizeof(struct Curve)))
            mp->link_curves &= (u8)~2;
    }
    // The graph's marker and the output bar read these inputs, so they are filled before the page
    // is built.
    MIXER_GetCachedInputs(mp->raw, 0);
    MIXPAGE_ChangeTemplate(1);
}
