// The trim page: the six trims with their step and + button, and the edit
// screen whose changes reach the model, and the trim buttons, only when
// saved.
#include "config/tx.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"

namespace {

using page_test::PageTest;

// Gives the tests a model with four step-10 trims, each with its own button pair. The edit screen
// works on a copy in pagemem, so tests compare that copy with Model.trims to see when a change is
// committed.
class TrimPage : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Model.mixer_mode = MIXER_ADVANCED;
        Transmitter.mode = MODE_2;
        const u8 srcs[4] = {INP_THROTTLE, INP_ELEVATOR, INP_RUDDER, INP_AILERON};
        // Minus and plus buttons alternate in the button numbering, so adding 2 per trim gives the
        // next pair: trim 0 gets the LV pair, trim 1 the RV pair and trim 3 the RH pair.
        for (unsigned i = 0; i < 4; i++) {
            Model.trims[i].src = srcs[i];
            Model.trims[i].neg = (u8)(BUT_TRIM_LV_NEG + 2 * i);
            Model.trims[i].pos = (u8)(BUT_TRIM_LV_POS + 2 * i);
            Model.trims[i].step = 10;
        }
        // Registration has to follow the loop, since it works from the buttons stored in
        // Model.trims.
        MIXER_RegisterTrimButtons();
        MIXER_Init();
    }
    void TearDown() override
    {
        // The trims are cleared before registering again, so that none of this test's buttons
        // stays bound to a trim in the next test.
        memset(Model.trims, 0, sizeof(Model.trims));
        MIXER_RegisterTrimButtons();
        PageTest::TearDown();
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_TRIM, -1);
        // Selects the first row's control, so that a following ENTER opens the edit screen of trim
        // 0.
        GUI_SetSelected(GUI_ShowScrollableRowOffset(&gui_objs.u.trim.scrollable, 0));
        run(100);
    }
    // Direction 0 asks the callback for the current text without stepping the value.
    static std::string value(guiTextSelect_t& s) { return s.ValueCB(&s.header, 0, s.cb_data); }
    // A nonzero direction makes the callback store the new value as well as return its text; 1 or
    // -1 moves one place, 2 moves five.
    static std::string step(guiTextSelect_t& s, int dir)
    {
        GUI_Redraw(&s);
        return s.ValueCB(&s.header, dir, s.cb_data);
    }
    static struct trim2_obj& edit() { return gui_objs.u.trim2; }
};

TEST_F(TrimPage, ListsTheTrimsByTheFunctionTheyMoveInThisStickMode)
{
    open();
    EXPECT_EQ(header(), "Input");
    struct trim_obj& o = gui_objs.u.trim;
    EXPECT_STREQ((const char*)o.steplbl.cb_data, "Step");
    EXPECT_STREQ((const char*)o.trimposlbl.cb_data, "Trim +");
    // The same trim names another function in another stick mode.
    EXPECT_STREQ(o.src[0].strCallback(&o.src[0].header, o.src[0].cb_data), "ELE");
    Transmitter.mode = MODE_1;
    EXPECT_STREQ(o.src[0].strCallback(&o.src[0].header, o.src[0].cb_data), "THR");
    // Mode 2 is put back before the frame is compared, because the source names depend on it.
    Transmitter.mode = MODE_2;
    EXPECT_EQ(value(o.item[0]), "1.0");
    EXPECT_STREQ(o.name[1].strCallback(&o.name[1].header, o.name[1].cb_data), "TRIMRV+");
    page_test::expect_frame("trim_list");
}

// Codes 1 to 99 are tenths, so 10 reads 1.0. From 100 on a code stands for itself less 90, so 100
// reads 10 and 190, the top, reads 100. Below 1 come Momentary, Toggle and On/Off, where stepping
// down stops. A long step from On/Off passes Toggle, Momentary, 0.1 and 0.2 to land on 0.3.
TEST_F(TrimPage, TheStepRunsFromTheSwitchKindsThroughTenthsToWholeSteps)
{
    open();
    guiTextSelect_t& sel = gui_objs.u.trim.item[0];
    struct Step {
        u8 from;
        int dir;
        const char* shown;
        u8 to;
    } steps[] = {
        {1, -1, "Momentary", TRIM_MOMENTARY}, {TRIM_MOMENTARY, -1, "Toggle", TRIM_TOGGLE},
        {TRIM_TOGGLE, -1, "On/Off", TRIM_ONOFF}, {TRIM_ONOFF, -1, "On/Off", TRIM_ONOFF},
        {TRIM_ONOFF, 1, "Toggle", TRIM_TOGGLE},  {TRIM_MOMENTARY, 1, "0.1", 1},
        {99, 1, "10", 100},                      {190, 1, "100", 190},
        {95, 2, "10", 100},                      {TRIM_ONOFF, 2, "0.3", 3},
    };
    for (const Step& s : steps) {
        // Each row sets its own starting code, so no row depends on the one before.
        Model.trims[0].step = s.from;
        EXPECT_EQ(step(sel, s.dir), s.shown) << (int)s.from << " " << s.dir;
        EXPECT_EQ(Model.trims[0].step, s.to) << (int)s.from << " " << s.dir;
    }
}

TEST_F(TrimPage, ExitFromTheEditScreenDiscardsItsChanges)
{
    open();
    tap(BUT_ENTER);  // the first trim's button
    EXPECT_EQ(header(), "Edit");
    EXPECT_EQ(PAGE_GetModal(), 1);
    page_test::expect_frame("trim_edit");
    tap(BUT_DOWN);
    tap(BUT_RIGHT);  // step 1.0 -> 1.1
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    // The copy already holds 11 while the screen is open; the checks after EXIT show that the
    // model still has 10.
    EXPECT_EQ(pagemem.u.trim_page.trim.step, 11);
    // A page change is refused while it shows.
    long_press(BUT_UP);
    EXPECT_EQ(header(), "Edit");
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Input");
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(Model.trims[0].step, 10);
    // The second DOWN and RIGHT changed the minus button in the copy, and that is dropped too.
    EXPECT_EQ(Model.trims[0].neg, BUT_TRIM_LV_NEG);
}

TEST_F(TrimPage, SaveKeepsTheChangesAndTheNewButtonsMoveTheTrim)
{
    open();
    tap(BUT_ENTER);
    taps(BUT_DOWN, 3);  // Trim +
    // TRIMLV+ -> TRIMRH+, the right stick's horizontal + button.
    taps(BUT_RIGHT, 6);
    EXPECT_EQ(value(edit().value[3]), "TRIMRH+");
    taps(BUT_UP, 2);  // Trim Step
    tap(BUT_RIGHT);
    // From the step line, one UP reaches the input line and the next reaches Save.
    taps(BUT_UP, 2);
    EXPECT_EQ(GUI_GetSelected(), &edit().save.header);
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Input");
    EXPECT_EQ(Model.trims[0].pos, BUT_TRIM_RH_POS);
    EXPECT_EQ(Model.trims[0].step, 11);

    // The old + button no longer moves trim 1; the new one does (and trim
    // 4 too, whose + button it also is).
    tap(BUT_TRIM_LV_POS);
    EXPECT_EQ(*MIXER_GetTrim(0), 0);
    tap(BUT_TRIM_RH_POS);
    // One press counts as 1 although the step is 11, so the stored trim is not scaled by the step.
    EXPECT_EQ(*MIXER_GetTrim(0), 1);
    tap(BUT_TRIM_LV_NEG);
    EXPECT_EQ(*MIXER_GetTrim(0), 0);
}

TEST_F(TrimPage, AStepUsedAsASwitchDisablesTheLinesItHasNoUseFor)
{
    // neg and sw tell whether the minus button line, value[2], and the switch line, value[4],
    // should be enabled for that step.
    struct Case {
        u8 step;
        bool neg, sw;
    } cases[] = {
        {TRIM_MOMENTARY, false, false},
        {TRIM_TOGGLE, false, false},
        {TRIM_ONOFF, true, false},
        {50, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.step);
        // The step is set before the edit screen opens, because the screen takes its values from
        // the model at that point.
        Model.trims[0].step = c.step;
        open();
        tap(BUT_ENTER);
        EXPECT_EQ(GUI_IsTextSelectEnabled(&edit().value[2].header) != 0, c.neg);
        EXPECT_EQ(GUI_IsTextSelectEnabled(&edit().value[4].header) != 0, c.sw);
        EXPECT_EQ(value(edit().value[4]), c.sw ? "None" : "None");
        // A disabled minus line reads None even though SetUp gave the trim a minus button.
        if (!c.neg)
            EXPECT_EQ(value(edit().value[2]), "None");
        else
            EXPECT_EQ(value(edit().value[2]), "TRIMLV-");
        PAGE_Release();
    }
    // Stepping the step changes them at once.
    Model.trims[0].step = 1;
    open();
    tap(BUT_ENTER);
    tap(BUT_DOWN);
    tap(BUT_LEFT);
    // Stepping down from 1 leaves the tenths for Momentary; nothing has been saved, so the line
    // reacts to the copy.
    EXPECT_EQ(pagemem.u.trim_page.trim.step, TRIM_MOMENTARY);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&edit().value[2].header));
    page_test::expect_frame("trim_edit_momentary");
}

}  // namespace
