// The curve editor opened from the channel editor: where it starts, what
// its selects step, and what Save, Exit and a long press of Enter keep.
#include "pages/advanced/mixer_page_fixture.h"

namespace {

using mixer_test::MixerPageTest;

// Edits here live at three levels: mp()->edit.curve while the curve editor is open,
// mp()->mixer[0].curve in the channel editor's working copy, and Model.mixers[0].curve in the
// model. The tests press buttons, then check which levels have changed.
class CurveEditor : public MixerPageTest {
  protected:
    // Ch1's editor with its mixer's curve set, then the curve pressed.
    void open_curve(const struct Curve& curve)
    {
        // The curve has to be in the model before open_editor(), which loads the working copy from
        // it.
        Model.mixers[0].curve = curve;
        open_editor(0);
        ASSERT_TRUE(down_to_row("Curve"));
        tap(BUT_ENTER);
        ASSERT_NE(mp()->edit.parent, nullptr) << "the curve editor did not open";
    }
    static struct Curve curve_of(enum CurveType type, std::initializer_list<int> points)
    {
        struct Curve c;
        // Points the caller doesn't list stay 0. The list must fit in c.points, as the copy loop
        // has no bound of its own.
        memset(&c, 0, sizeof(c));
        c.type = type;
        int i = 0;
        for (int p : points)
            c.points[i++] = (s8)p;
        return c;
    }
    guiTextSelect_t* value_select() { return &gui_objs.u.advcurve.value; }
    std::string value() { return shown((guiObject_t*)value_select()); }
};

TEST_F(CurveEditor, AnExpoWithEqualSidesStartsSymmetricAndMovesBoth)
{
    open_curve(curve_of(CURVE_EXPO, {20, 20}));
    EXPECT_EQ(sel(), "Symmetric");
    page_test::expect_frame("curve_expo");
    tap(BUT_DOWN);
    taps(BUT_RIGHT, 5);
    EXPECT_EQ(value(), "25");
    EXPECT_EQ(mp()->edit.curve.points[0], 25);
    EXPECT_EQ(mp()->edit.curve.points[1], 25);
    // Back to one side: the negative one keeps its own value.
    tap(BUT_UP);
    taps(BUT_RIGHT, 2);
    EXPECT_EQ(sel(), "Neg");
    tap(BUT_DOWN);
    // 25 less 30 steps is -5. Only points[1], the negative side, moves now; points[0] stays at 25.
    taps(BUT_LEFT, 30);
    EXPECT_EQ(mp()->edit.curve.points[0], 25);
    EXPECT_EQ(mp()->edit.curve.points[1], -5);
    // Nothing reached the working mixer before Save.
    EXPECT_EQ(mp()->mixer[0].curve.points[0], 20);
    ASSERT_TRUE(down_to("Save"));
    tap(BUT_ENTER);
    EXPECT_EQ(mp()->edit.parent, nullptr);
    EXPECT_EQ(mp()->mixer[0].curve.points[0], 25);
    EXPECT_EQ(mp()->mixer[0].curve.points[1], -5);
    EXPECT_EQ(sel(), "Simple") << "the channel editor is not back";
    EXPECT_EQ(Model.mixers[0].curve.points[0], 20) << "the model changed before the channel was saved";
}

TEST_F(CurveEditor, UnequalSidesStartOnThePositiveOne)
{
    // 20 and 30 differ, so no single value could stand for both sides; the value shown is
    // points[0].
    open_curve(curve_of(CURVE_EXPO, {20, 30}));
    EXPECT_EQ(sel(), "Pos");
    EXPECT_EQ(value(), "20");
}

TEST_F(CurveEditor, FewerPointsKeepThePointSelectInside)
{
    open_curve(curve_of(CURVE_5POINT, {-100, -50, 0, 50, 100}));
    EXPECT_EQ(sel(), "1");
    // Four steps reach point 5, and the other six presses must have no effect.
    taps(BUT_RIGHT, 10);
    EXPECT_EQ(sel(), "5");
    page_test::expect_frame("curve_points");
    // The name select, up above: 5 points become 3.
    for (int i = 0; i < 5 && GUI_GetSelected() != (guiObject_t*)&gui_objs.u.advcurve.name; i++)
        tap(BUT_UP);
    // The search gives up after five presses, so this check keeps the next Left from stepping some
    // other select.
    ASSERT_EQ(GUI_GetSelected(), (guiObject_t*)&gui_objs.u.advcurve.name);
    tap(BUT_LEFT);
    EXPECT_EQ(sel(), "3 Point");
    EXPECT_EQ(shown((guiObject_t*)&gui_objs.u.advcurve.point), "3");
    // Nor below 3 points.
    tap(BUT_LEFT);
    EXPECT_EQ(sel(), "3 Point");
}

TEST_F(CurveEditor, ExitDropsTheEditAndALongEnterStoresTheWholeChannel)
{
    open_curve(curve_of(CURVE_5POINT, {-100, -50, 0, 50, 100}));
    taps(BUT_RIGHT, 2);  // point 3
    tap(BUT_DOWN);       // Value
    taps(BUT_RIGHT, 4);
    EXPECT_EQ(value(), "4");
    tap(BUT_EXIT);
    EXPECT_EQ(mp()->mixer[0].curve.points[2], 0);
    EXPECT_EQ(sel(), "Simple");

    // The editor is opened again from the working mixer, where point 3 is still 0. Four steps
    // therefore end at 4; had Exit kept the first edit, they would end at 8.
    ASSERT_TRUE(down_to_row("Curve"));
    tap(BUT_ENTER);
    taps(BUT_RIGHT, 2);
    tap(BUT_DOWN);
    taps(BUT_RIGHT, 4);
    long_press(BUT_ENTER);
    EXPECT_NE(mp()->edit.parent, nullptr) << "a long press of Enter closed the editor";
    EXPECT_EQ(Model.mixers[0].curve.points[2], 4);
}

// A deadband value runs past 127 in a signed byte and is shown in tenths of its unsigned reading:
// 127 is "12.7", -127 reads as 129 and shows "12.9", -1 reads as 255 and shows "25.5". The step
// from 127 skips 128, which would be stored as -128, and the step back skips it too.
TEST_F(CurveEditor, ADeadbandNeverStoresMinus128)
{
    open_curve(curve_of(CURVE_DEADBAND, {126, 10}));
    EXPECT_EQ(sel(), "Pos");
    tap(BUT_DOWN);
    EXPECT_EQ(value(), "12.6");
    tap(BUT_RIGHT);
    EXPECT_EQ(value(), "12.7");
    tap(BUT_RIGHT);
    EXPECT_EQ(value(), "12.9");
    EXPECT_EQ(mp()->edit.curve.points[0], -127);
    tap(BUT_LEFT);
    EXPECT_EQ(value(), "12.7");
    // Up to the top of the range and back.
    long_press(BUT_RIGHT);
    // From 127 to 255 takes 127 steps with 128 skipped, so 130 presses are enough however far the
    // long press got.
    for (int i = 0; i < 130 && value() != "25.5"; i++)
        tap(BUT_RIGHT);
    EXPECT_EQ(value(), "25.5");
    EXPECT_EQ(mp()->edit.curve.points[0], -1);
}

TEST_F(CurveEditor, ANoneCurveCannotBeOpened)
{
    // The steps of open_curve() are repeated here because that helper asserts that the curve
    // editor opens.
    Model.mixers[0].curve = curve_of(CURVE_NONE, {});
    open_editor(0);
    ASSERT_TRUE(down_to_row("Curve"));
    tap(BUT_ENTER);
    EXPECT_EQ(mp()->edit.parent, nullptr);
    EXPECT_EQ(row_label(), "Curve");
}

}  // namespace
