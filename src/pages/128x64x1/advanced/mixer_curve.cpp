// The curve editor: one mixer curve's points, smoothing and point count on
// a working copy, with the curve drawn beside them. Save writes the copy
// back to the curve it came from; Exit drops it.
#include <cstring>

#include "curves.h"
#include "misc.h"
#include "mixer.h"
#include "pages/128x64x1/advanced/mixer_advanced.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// MIXPAGE_EditCurves copies the caller's curve into the shared page memory and builds the widgets
// on that copy. The select callbacks both step the copy and return the text to show, then redraw
// the widgets that depend on it. pointnum says which point the value select edits; -1 means both
// sides of an expo or deadband curve together. Leaving goes through close_editor, which hands
// control to the stored parent function, while a long press of Enter stores and saves without
// leaving.
static struct mixer_page* const mp = &pagemem.u.mixer_page;
static struct curve_edit* const edit = &pagemem.u.mixer_page.edit;
static struct advcurve_objs* const gui = &gui_objs.u.advcurve;

// A stored point is an s8 and the model file keeps -127..127: -128 would
// not come back from the file.
#define POINT_MIN -127

// Relies on the point types being contiguous in the enum, from CURVE_3POINT to CURVE_13POINT.
static int is_point_curve(void)
{
    const enum CurveType t = CURVE_TYPE(&edit->curve);
    return t >= CURVE_3POINT && t <= CURVE_13POINT;
}

// These curves keep two values: points[0] is shown as Pos and points[1] as Neg.
static int has_two_sides(void)
{
    const enum CurveType t = CURVE_TYPE(&edit->curve);
    return t == CURVE_EXPO || t == CURVE_DEADBAND;
}

static int symmetric(void) { return has_two_sides() && edit->pointnum < 0; }

// Each step of the type adds two points: CURVE_3POINT gives 3, the next type 5. The result has a
// meaning only for point curves.
static int num_points(void) { return 2 * (CURVE_TYPE(&edit->curve) - CURVE_3POINT) + 3; }

static s16 graph_cb(s16 x, void* data)
{
    (void)data;
    // Choosing Symmetric changes only pointnum, so points[1] may still hold the old negative side.
    // The graph mirrors the value on a local copy and leaves the working curve as it is.
    struct Curve curve = edit->curve;
    if (symmetric())
        curve.points[1] = curve.points[0];
    return CURVE_Evaluate(edit->reverse ? (s16)-x : x, &curve);
}

static const char* name_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    if (is_point_curve()) {
        u8 moved = 0;
        const int type = GUI_TextSelectHelper(CURVE_TYPE(&edit->curve), CURVE_3POINT, CURVE_13POINT, (s8)dir, 1,
                                              1, &moved);
        if (moved) {
            // The type field also carries the smoothing flag, which has to be put back when the
            // type changes.
            edit->curve.type = (enum CurveType)(type | CURVE_SMOOTHING(&edit->curve));
            // Fewer points: the selection stays on one that exists.
            if (edit->pointnum >= num_points()) {
                // pointnum counts from 0: with 5 points left, a selection of 6 becomes 4.
                edit->pointnum = (s8)(num_points() - 1);
                GUI_Redraw(&gui->value);
            }
            GUI_Redraw(&gui->graph);
            GUI_Redraw(&gui->point);
        }
    }
    return CURVE_GetName(tempstring, &edit->curve);
}

static const char* smooth_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 moved = 0;
    const int smooth = GUI_TextSelectHelper(CURVE_SMOOTHING(&edit->curve) ? 1 : 0, 0, 1, (s8)dir, 1, 1, &moved);
    if (moved) {
        edit->curve.type = (enum CurveType)(CURVE_TYPE(&edit->curve) | (smooth ? CURVE_SMOOTH : 0));
        GUI_Redraw(&gui->graph);
        GUI_Redraw(&gui->value);
    }
    return smooth ? "Yes" : "No";
}

static const char* point_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    u8 moved = 0;
    if (has_two_sides()) {
        // The steps run Symmetric (-1), Pos (0), Neg (1). The graph is redrawn too, because
        // entering or leaving Symmetric changes the negative side it shows.
        edit->pointnum = (s8)GUI_TextSelectHelper(edit->pointnum, -1, 1, (s8)dir, 1, 1, &moved);
        if (moved) {
            GUI_Redraw(&gui->value);
            GUI_Redraw(&gui->graph);
        }
        return edit->pointnum < 0 ? "Symmetric" : edit->pointnum == 0 ? "Pos" : "Neg";
    }
    edit->pointnum = (s8)GUI_TextSelectHelper(edit->pointnum, 0, num_points() - 1, (s8)dir, 1, 1, &moved);
    if (moved)
        GUI_Redraw(&gui->value);
    // Points are numbered from 1 on screen and from 0 in pointnum.
    tfp_snprintf(tempstring, sizeof(tempstring), "%d", edit->pointnum + 1);
    return tempstring;
}

static const char* value_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)data;
    // Symmetric edits point 0, and the other side is copied from it below.
    const int idx = edit->pointnum < 0 ? 0 : edit->pointnum;
    s8* point = &edit->curve.points[idx < MAX_POINTS ? idx : 0];
    u8 moved = 0;
    int v;
    if (CURVE_TYPE(&edit->curve) == CURVE_DEADBAND) {
        // Read as 0..255; 128 would be stored as -128, so it is stepped over.
        v = GUI_TextSelectHelper((u8)*point, 0, 255, (s8)dir, 1, 5, &moved);
        if (moved && v == 128)
            v = dir > 0 ? 129 : 127;
        // Back to the signed form of the stored byte: 200 becomes -56, which is read as 200 again
        // and shown as 20.0.
        v = (s8)(u8)v;
    } else {
        v = GUI_TextSelectHelper(*point, -100, 100, (s8)dir, 1, 5, &moved);
    }
    if (moved)
        *point = (s8)(v < POINT_MIN ? POINT_MIN : v);
    if (moved) {
        if (symmetric())
            edit->curve.points[1] = edit->curve.points[0];
        GUI_Redraw(&gui->graph);
        // An expo curve's name shows its value.
        GUI_Redraw(&gui->name);
    }
    if (CURVE_TYPE(&edit->curve) == CURVE_DEADBAND)
        tfp_snprintf(tempstring, sizeof(tempstring), "%d.%d", (u8)*point / 10, (u8)*point % 10);
    else
        tfp_snprintf(tempstring, sizeof(tempstring), "%d", *point);
    return tempstring;
}

static void store_working_curve(void)
{
    // Symmetric may have been chosen without a value step after it, so the negative side is
    // brought in line here before the curve is written out.
    if (symmetric())
        edit->curve.points[1] = edit->curve.points[0];
    *edit->curveptr = edit->curve;
}

static void close_editor(int keep)
{
    // The curve is written back before the parent runs, since the parent rebuilds its page from
    // it.
    if (keep)
        store_working_curve();
    // Taken out first, because the field is cleared before the call.
    void (*parent)(void) = edit->parent;
    // The channel editor's live graph runs again once this is gone.
    edit->parent = nullptr;
    PAGE_RemoveAllObjects();
    if (parent)
        parent();
}

static void save_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    close_editor(1);
}

static unsigned curve_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Releases are reported as handled too; 0 is returned only for presses the editor has no use
    // for itself.
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        close_editor(0);
        return 1;
    }
    if ((flags & BUTTON_LONGPRESS) && (buttons & CHAN_ButtonMask(BUT_ENTER))) {
        MIXPAGE_CancelPress();
        // The channel editor passes a curve inside the working mixers, so it must be written there
        // before those mixers are saved.
        store_working_curve();
        PAGE_SaveMixerSetup(mp);
        return 1;
    }
    return 0;
}

void MIXPAGE_EditCurves(struct Curve* curve, void (*parent)(void))
{
    if (CURVE_TYPE(curve) == CURVE_NONE)
        return;
    // The caller's selection callback looks at widgets that are about to be removed.
    GUI_SelectionNotify(nullptr);
    PAGE_SetActionCB(curve_action);
    PAGE_RemoveAllObjects();
    edit->parent = parent;
    edit->pointnum = 0;
    // With an inverted source the graph is drawn against -x, as the channel editor draws its own.
    // Without an edited mixer it is not reversed.
    edit->reverse = mp->cur_mixer && MIXER_SRC_IS_INV(mp->cur_mixer->src);
    edit->curve = *curve;
    edit->curveptr = curve;
    // Tested after the copy above, as has_two_sides reads the working curve. Equal sides open as
    // Symmetric.
    if (has_two_sides() && curve->points[0] == curve->points[1])
        edit->pointnum = -1;

    const u16 a = Display.metrics.line_space, h = Display.metrics.line_height;
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_CENTER;
    GUI_CreateTextSelectPlate(&gui->name, 0, 0, 60, Display.metrics.header_height, &desc, nullptr, name_cb,
                              nullptr);
    // Only a point curve's type can be changed here: the others show no arrows.
    GUI_TextSelectEnable(&gui->name, (u8)is_point_curve());
    GUI_CreateButtonPlateText(&gui->save, 88, 0, 40, Display.metrics.header_widget_height, &desc, nullptr, 0,
                              save_cb, "Save");
    GUI_CreateRect(&gui->line, 0, Display.metrics.header_height, GUI_SCREEN_WIDTH, 1, &desc);
    u16 value_y = (u16)(2 * a);
    guiObject_t* first = nullptr;
    struct LabelDesc label = labelDesc;
    label.style = LABEL_LEFTCENTER;
    if (is_point_curve()) {
        GUI_CreateLabelBox(&gui->smooth_label, 0, a, 39, h, &label, nullptr, nullptr, "Smooth");
        GUI_CreateTextSelectPlate(&gui->smooth, 39, a, 35, h, &desc, nullptr, smooth_cb, nullptr);
        GUI_CreateLabelBox(&gui->point_label, 0, (u16)(2 * a), 50, h, &label, nullptr, nullptr, "Point");
        struct LabelDesc tiny = desc;
        tiny.font = Display.font[THEME_TINY].font;
        first = GUI_CreateTextSelectPlate(&gui->point, 50, (u16)(2 * a), 24, h, &tiny, nullptr, point_cb, nullptr);
        value_y = (u16)(3 * a);
    } else if (has_two_sides()) {
        GUI_CreateLabelBox(&gui->point_label, 0, a, 74, h, &label, nullptr, nullptr, "Pos/Neg");
        first = GUI_CreateTextSelectPlate(&gui->point, 0, (u16)(2 * a), 74, h, &desc, nullptr, point_cb, nullptr);
        value_y = (u16)(3 * a);
    }
    GUI_CreateLabelBox(&gui->value_label, 0, value_y, 74, h, &label, nullptr, nullptr, "Value");
    GUI_CreateTextSelectPlate(&gui->value, 0, (u16)(value_y + a), 74, h, &desc, nullptr, value_cb, nullptr);
    GUI_CreateXYGraph(&gui->graph, 77, h, 50, 50, -10000, -10000, 10000, 10000, 0, 0, graph_cb, nullptr, nullptr,
                      nullptr);
    // Curves without a point select leave the selection as the GUI has it.
    if (first)
        GUI_SetSelected(first);
}
