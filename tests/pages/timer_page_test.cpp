// The timer page: each timer on a screen of its own, the lines its type
// shows, and the selectors that reset the timer as they change it.
#include "inputs.h"
#include "mixer_standard.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "timer.h"

namespace {

using page_test::PageTest;

// Walks the timer page with keys and direct ValueCB calls, checking the lines shown, the Model's
// timer fields and the running value from TIMER_GetValue. Configured starts are in seconds, while
// running and permanent values are in milliseconds. SetUp chooses a plane in advanced mode, where
// the reset switch line is available; the standard-mode tests change the mode before open(),
// because the page picks its lines from it. The page remembers the timer it was left on, so the
// test that leaves it elsewhere has to step back.
class TimerPage : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Model.mixer_mode = MIXER_ADVANCED;
        Model.type = MODELTYPE_PLANE;
        TIMER_Init();
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_TIMER, -1);
        run(100);
    }
    static struct timer_obj& obj() { return gui_objs.u.timer; }
    // A line counts as shown when it is in use and not hidden; testing the hidden flag alone would
    // accept an object that was never set up.
    static bool shown(guiObject_t* o) { return (o->flags & (OBJ_USED | OBJ_HIDDEN)) == OBJ_USED; }
    static std::string value(guiTextSelect_t& s) { return s.ValueCB(&s.header, 0, s.cb_data); }
    static std::string label(guiLabel_t& l)
    {
        return l.strCallback ? l.strCallback(&l.header, l.cb_data) : (const char*)l.cb_data;
    }
    // The values of the selectable objects, stepping Down from the first.
    std::vector<std::string> selectable_order(int count)
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; i++) {
            guiObject_t* o = GUI_GetSelected();
            if (o && o->Type == TextSelect)
                seen.push_back(value(*(guiTextSelect_t*)o));
            else if (o && o->Type == Button)
                seen.push_back("button");
            else
                seen.push_back("?");
            // Moves on after reading, so the selection ends one line past the last one recorded
            // and a second call continues from there.
            tap(BUT_DOWN);
        }
        return seen;
    }
};

TEST_F(TimerPage, ATypeChangeShowsItsLinesAndResetsTheTimer)
{
    Model.timer[0].timer = 45;
    // 3723000 ms is 1:02:03. It differs from the 45 s start so that the checks can tell which of
    // the two a type change loads.
    Model.timer[0].val = 3723000;
    open();
    EXPECT_EQ(header(), "Timers");
    EXPECT_EQ(label(obj().name), "Timer1");
    EXPECT_EQ(value(obj().type), "stopwatch");
    EXPECT_FALSE(shown(&obj().start.header));
    EXPECT_TRUE(shown(&obj().resetsrc.header));
    page_test::expect_frame("timer_stopwatch");

    // Right steps the type: stop-prop names its source the control.
    tap(BUT_RIGHT);
    EXPECT_EQ(value(obj().type), "stop-prop");
    EXPECT_EQ(label(obj().switchlbl), "Control");

    tap(BUT_RIGHT);
    EXPECT_EQ(Model.timer[0].type, TIMER_COUNTDOWN);
    EXPECT_EQ(label(obj().switchlbl), "Switch");
    EXPECT_TRUE(shown(&obj().start.header));
    EXPECT_EQ(value(obj().start), "00:45");
    // The countdown restarts from its configured start: 45 s is 45000 ms.
    EXPECT_EQ(TIMER_GetValue(0), 45000);
    page_test::expect_frame("timer_countdown");

    // Two steps, because another type lies between countdown and permanent.
    taps(BUT_RIGHT, 2);
    EXPECT_EQ(value(obj().type), "permanent");
    EXPECT_TRUE(shown(&obj().resetperm.header));
    EXPECT_FALSE(shown(&obj().resetsrc.header));
    EXPECT_FALSE(shown(&obj().start.header));
    // The permanent type takes up its stored total, untouched by the type changes before it.
    EXPECT_EQ(TIMER_GetValue(0), 3723000);
    page_test::expect_frame("timer_permanent");
    // No step past the last type; Enter cycles back to the first.
    tap(BUT_RIGHT);
    EXPECT_EQ(value(obj().type), "permanent");
    tap(BUT_ENTER);
    EXPECT_EQ(value(obj().type), "stopwatch");
}

TEST_F(TimerPage, TheSelectableLinesFollowTheTypeAndTheMixerMode)
{
    Model.timer[0].type = TIMER_COUNTDOWN;
    Model.timer[0].timer = 10;
    Model.timer[1].type = TIMER_PERMANENT;
    open();
    // Four lines belong to the countdown: type, source, reset switch and start. The permanent
    // timer then gives its type and source, having no reset switch line.
    EXPECT_EQ(selectable_order(6),
              (std::vector<std::string>{"countdown", "None", "None", "00:10", "permanent", "None"}));
    // The permanent timer's value is a button, and the next timer follows.
    EXPECT_EQ(selectable_order(2), (std::vector<std::string>{"button", "stopwatch"}));
    PAGE_Release();

    // Standard mode has no reset switch; the start is the third line.
    Model.mixer_mode = MIXER_STANDARD;
    open();
    EXPECT_FALSE(shown(&obj().resetsrc.header));
    // The start moves up into the place of the hidden reset line, leaving no gap.
    EXPECT_EQ(obj().start.header.box.y, obj().resetsrc.header.box.y);
    page_test::expect_frame("timer_standard");
    EXPECT_EQ(selectable_order(3), (std::vector<std::string>{"countdown", "None", "00:10"}));
}

TEST_F(TimerPage, TheStartStepsByFiveSecondsUpToNinetyNineMinutes)
{
    Model.timer[0].type = TIMER_COUNTDOWN;
    Model.timer[0].timer = 10;
    open();
    guiTextSelect_t& start = obj().start;
    // Direction 1 is 5 s and direction 2 is 30 s. The steps run on from each other: 10, 15, 10,
    // 40, 10, then 0, where 10 minus 30 stops instead of wrapping, and 0 again.
    struct Step {
        int dir;
        u16 now;
    } steps[] = {{1, 15}, {-1, 10}, {2, 40}, {-2, 10}, {-2, 0}, {-1, 0}};
    for (const Step& s : steps) {
        start.ValueCB(&start.header, s.dir, start.cb_data);
        EXPECT_EQ(Model.timer[0].timer, s.now) << s.dir;
        // Changing the start also resets the timer, so the running value follows at once, in
        // milliseconds.
        EXPECT_EQ(TIMER_GetValue(0), s.now * 1000) << s.dir;
    }
    Model.timer[0].timer = 5930;
    start.ValueCB(&start.header, 2, start.cb_data);
    // 5930 plus 30 would be 5960; the limit is 99 minutes, 5940 s, shown as 01:39:00.
    EXPECT_EQ(Model.timer[0].timer, 5940);
    EXPECT_EQ(value(start), "01:39:00");
}

TEST_F(TimerPage, SourcesInvertWithEnterAndResetTheTimer)
{
    Model.timer[0].type = TIMER_STOPWATCH;
    open();
    tap(BUT_DOWN);  // the source
    // Lets the timer gather some time first; otherwise the reset to 0 checked below would prove
    // nothing.
    TIMER_StartStop(0);
    HEADLESS_AddMs(500);
    TIMER_Update();
    ASSERT_GT(TIMER_GetValue(0), 0);
    tap(BUT_ENTER);  // no source: nothing to invert
    // The whole field must stay 0: an invert flag on its own would look like a source.
    EXPECT_EQ(Model.timer[0].src, 0);
    tap(BUT_RIGHT);
    // The first source after None is the aileron, and choosing it clears the time gathered above.
    EXPECT_EQ(Model.timer[0].src, INP_AILERON);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.timer[0].src, INP_AILERON | MIXER_SRC_INVERT);
    EXPECT_EQ(value(obj().src), "!AIL");
    // The reset switch inverts too, without touching the timer's source.
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    tap(BUT_ENTER);
    EXPECT_EQ(Model.timer[0].resetsrc, INP_AILERON | MIXER_SRC_INVERT);
    EXPECT_EQ(Model.timer[0].src, INP_AILERON | MIXER_SRC_INVERT);
}

TEST_F(TimerPage, AStandardHelicopterTimerRunsFromTheThrottleOrByHand)
{
    Model.mixer_mode = MIXER_STANDARD;
    Model.type = MODELTYPE_HELI;
    // The channel map is global, so it is put back at the end. The checks in between are EXPECTs,
    // which do not leave the test early and so cannot skip the restore.
    const struct MappedSimpleChannels saved = mapped_std_channels;
    mapped_std_channels.throttle = 2;
    open();
    guiTextSelect_t& src = obj().src;
    std::vector<std::string> seen;
    // Just two choices exist, None and the throttle channel. Repeating a direction stays at its
    // end, and the large step of 2 lands on Ch3 too.
    for (int dir : {1, 1, -1, -1, 2})
        seen.push_back(src.ValueCB(&src.header, dir, src.cb_data));
    EXPECT_EQ(seen, (std::vector<std::string>{"Ch3", "Ch3", "None", "None", "Ch3"}));
    // Channels count from 0 in the source number, so throttle 2 is shown as Ch3.
    EXPECT_EQ(Model.timer[0].src, MIXER_SRC_CHANNEL + 2);
    mapped_std_channels = saved;
}

TEST_F(TimerPage, ThePageComesBackAtTheTimerLeft)
{
    open();
    // Two stopwatch timers of three lines each come before it: type, source and reset switch.
    taps(BUT_DOWN, 6);  // timer 3's type
    EXPECT_EQ(label(obj().name), "Timer3");
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    // Opened from the menu directly rather than through open(), as a user returning to the page
    // would.
    PAGE_ChangeByID(PAGEID_TIMER, -1);
    EXPECT_EQ(label(obj().name), "Timer3");
    EXPECT_EQ(GUI_GetSelected(), &obj().type.header);
    // The next tests open it at the first timer again.
    taps(BUT_UP, 6);
    EXPECT_EQ(label(obj().name), "Timer1");
    // Leaving while Timer1 is selected is what makes the page remember it.
    tap(BUT_EXIT);
}

TEST_F(TimerPage, ThePermanentTimersButtonOpensItsResetDialog)
{
    Model.timer[0].type = TIMER_PERMANENT;
    Model.timer[0].val = 65000;
    // SetUp has already run this once, so it is repeated for the timer to take up the type and the
    // stored 65 s.
    TIMER_Init();
    open();
    // Past the type and the source, the third line of a permanent timer is its reset button.
    taps(BUT_DOWN, 2);
    EXPECT_EQ(GUI_GetSelected(), &obj().resetperm.header);
    tap(BUT_ENTER);
    EXPECT_TRUE(GUI_IsModal());
    tap(BUT_DOWN);  // from Cancel to Ok
    tap(BUT_ENTER);
    // Ok clears the stored total itself, and the button's text, asked from its callback below,
    // must agree.
    EXPECT_EQ(Model.timer[0].val, 0u);
    EXPECT_FALSE(GUI_IsModal());
    EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
    EXPECT_STREQ(obj().resetperm.strCallback(&obj().resetperm.header, obj().resetperm.cb_data), "00:00");
}

}  // namespace
