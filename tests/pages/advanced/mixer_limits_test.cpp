// The limits editor opened from the channel list: what each row shows,
// the live store through the page event, the safety rule and Revert.
#include "pages/advanced/mixer_page_fixture.h"

namespace {

using mixer_test::MixerPageTest;

// Edits in this editor go to Model.limits without a Save, but only when the page event runs, so
// tests call run(100) before they read the model.
class LimitsEditor : public MixerPageTest {
  protected:
    // The list, then the name of Ch`row + 1` pressed.
    void open_limits(int row)
    {
        open_list();
        // Each output channel's row has two stops, its name and its template, so row 2 is four
        // presses below the name of Ch1.
        taps(BUT_DOWN, 2 * row);
        tap(BUT_ENTER);
    }
    // The select of the row named `label`, scrolled to with Down.
    bool to(const std::string& label)
    {
        // Twelve tries cover the ten rows and the Revert button below them. The search only goes
        // down, so a row above the selection needs Up presses instead.
        for (int i = 0; i < 12; i++) {
            if (label_of_selected() == label)
                return true;
            tap(BUT_DOWN);
        }
        return false;
    }
    static std::string label_of_selected()
    {
        guiObject_t* s = GUI_GetSelected();
        guiObject_t* parent = s ? GUI_FindScrollableParent(s) : nullptr;
        if (!parent)
            return "";
        // A select and its label are separate objects in the same scrollable, matched by equal y.
        // Without a label at that height the result is empty, which matches no row name.
        for (guiObject_t* o = GUI_ScrollableChildren(parent); o; o = o->next)
            if (o->Type == Label && o->box.y == s->box.y)
                return shown(o);
        return "";
    }
};

TEST_F(LimitsEditor, RowsShowTheStoredLimits)
{
    // The minimum is stored without its sign, so 150 shows as "-150". Subtrim is stored in tenths:
    // -15 shows as "-1.5". Only servoscale is set, yet Scale- is expected to show 80 as well.
    Model.limits[2].min = 150;
    Model.limits[2].servoscale = 80;
    Model.limits[2].subtrim = -15;
    Model.limits[2].flags = CH_FAILSAFE_EN;
    Model.limits[2].failsafe = -40;
    open_limits(2);
    EXPECT_EQ(shown((guiObject_t*)&gui_objs.u.advlimit.title), "Ch3");
    page_test::expect_frame("limits");
    struct {
        const char* label;
        const char* value;
    } rows[] = {
        {"Reverse", "Normal"},  {"Fail-safe", "-40"}, {"Safety", "None"}, {"Safe Val", "0"},
        {"Min Limit", "-150"},  {"Max Limit", "150"}, {"Scale-", "80"},   {"Scale+", "80"},
        {"Subtrim", "-1.5"},    {"Speed", "0"},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(to(row.label)) << row.label;
        EXPECT_EQ(sel(), row.value) << row.label;
    }
}

TEST_F(LimitsEditor, EditsReachTheModelAtTheNextEventAndRevertUndoesThemAll)
{
    const struct Limit before = Model.limits[1];
    open_limits(1);
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "Reversed");
    run(100);
    EXPECT_TRUE(Model.limits[1].flags & CH_REVERSE) << "the reverse did not act at once";
    EXPECT_EQ(shown((guiObject_t*)&gui_objs.u.advlimit.title), "!Ch2");
    ASSERT_TRUE(to("Min Limit"));
    taps(BUT_RIGHT, 20);
    // Twenty steps up from -150 give -130, which is stored as 130.
    EXPECT_EQ(sel(), "-130");
    ASSERT_TRUE(to("Scale+"));
    taps(BUT_LEFT, 3);
    ASSERT_TRUE(to("Subtrim"));
    taps(BUT_RIGHT, 7);
    EXPECT_EQ(sel(), "0.7");
    run(100);
    EXPECT_EQ(Model.limits[1].min, 130);
    EXPECT_EQ(Model.limits[1].servoscale, 97);
    EXPECT_EQ(Model.limits[1].subtrim, 7);

    // Down passes Speed and then lands on Revert.
    tap(BUT_DOWN);
    tap(BUT_DOWN);
    ASSERT_EQ(shown(GUI_GetSelected()), "Revert");
    tap(BUT_ENTER);
    EXPECT_EQ(memcmp(&Model.limits[1], &before, sizeof(before)), 0) << "Revert left a change";
    EXPECT_EQ(shown((guiObject_t*)&gui_objs.u.advlimit.title), "Ch2");
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Mixer    Reorder:Hold R+");
    // Leaving the page also stores pending edits, so the limits are compared again to show that
    // Exit does not bring the reverted values back.
    EXPECT_EQ(memcmp(&Model.limits[1], &before, sizeof(before)), 0);
}

TEST_F(LimitsEditor, ScaleMinusFollowsScalePlusUntilItDiffers)
{
    open_limits(0);
    ASSERT_TRUE(to("Scale-"));
    tap(BUT_RIGHT);
    run(100);
    // Scale- starts at Scale+'s 100, so one step gives 101 and is stored as a value of its own.
    EXPECT_EQ(Model.limits[0].servoscale_neg, 101);
    tap(BUT_LEFT);
    run(100);
    EXPECT_EQ(Model.limits[0].servoscale_neg, 0) << "the same value as Scale+ is kept as 0";
    tap(BUT_DOWN);
    // Scale+ drops from 100 to 90. With servoscale_neg at 0, Scale- must show 90 too, though it
    // was not touched.
    taps(BUT_LEFT, 10);
    EXPECT_EQ(sel(), "90");
    tap(BUT_UP);
    EXPECT_EQ(sel(), "90") << "Scale- does not show Scale+ while it follows it";
}

TEST_F(LimitsEditor, WithoutASafetySwitchTheSafeValueIsZeroAndGreyed)
{
    Model.limits[0].safetysw = INP_HOLD1;
    Model.limits[0].safetyval = -100;
    open_limits(0);
    ASSERT_TRUE(to("Safe Val"));
    EXPECT_EQ(sel(), "-100");
    EXPECT_TRUE(GUI_IsTextSelectEnabled(GUI_GetSelected()));
    tap(BUT_UP);
    EXPECT_EQ(label_of_selected(), "Safety");
    EXPECT_EQ(sel(), "HOLD1");
    taps(BUT_LEFT, 6);
    EXPECT_EQ(sel(), "None");
    tap(BUT_DOWN);
    EXPECT_EQ(sel(), "0");
    EXPECT_FALSE(GUI_IsTextSelectEnabled(GUI_GetSelected()));
    // The select already shows 0, but the model's -100 is replaced only when the event stores the
    // edit.
    run(100);
    EXPECT_EQ(Model.limits[0].safetysw, 0);
    EXPECT_EQ(Model.limits[0].safetyval, 0);
}

TEST_F(LimitsEditor, AnEditJustBeforeExitIsNotLost)
{
    open_limits(0);
    ASSERT_TRUE(to("Speed"));
    // Right and Exit within one event period.
    run(50, CHAN_ButtonMask(BUT_RIGHT));
    // The gap releases Right so that Exit counts as a press of its own.
    run(10);
    // Exit goes down 60 after Right did, less than the 100 other tests allow for an event, so the
    // step in Speed from 0 to 1 has to be stored on the way out.
    run(50, CHAN_ButtonMask(BUT_EXIT));
    run(10);
    EXPECT_EQ(Model.limits[0].speed, 1);
}

}  // namespace
