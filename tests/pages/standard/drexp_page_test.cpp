// D/R & Exp on the shipped heli: rate and expo per switch position of
// aileron, elevator and rudder.
#include "pages/standard/std_fixture.h"

#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

namespace {

using std_test::StdPageTest;

class DrExpPage : public StdPageTest {
  protected:
    struct stddrexp_objs* objs() { return &gui_objs.u.stddrexp; }
    // The k-th mixer of channel `dest`, in the order of the switch positions. The pointer leads
    // into the model, so tests can also write through it. `m` starts out unset: k must stay below
    // the number of mixers the channel has.
    struct Mixer* mixer(int dest, int k)
    {
        struct Mixer* m[4];
        STDMIX_GetMixers(m, dest, 4);
        return m[k];
    }
    // The type select to `name` (AIL, ELE, RUD) and the page rebuilt.
    void type(const char* name)
    {
        GUI_SetSelected(&objs()->type.header);
        // The page may open on any of the three types. Two steps left reach the first one, and at
        // most two steps right then find `name`.
        taps(BUT_LEFT, 2);
        for (int i = 0; i < 2 && shown() != name; i++)
            tap(BUT_RIGHT);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(shown(&objs()->type.header), name);
    }
};

TEST_F(DrExpPage, RateAndExpoOfEachPositionReachTheMixers)
{
    open(PAGEID_DREXP);
    type("AIL");
    std_test::expect_frame("drexp_ail");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Normal", "Idle Up 1"}));
    const int aile = mapped_std_channels.aile;

    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "80%");
    // A held button steps by 5, so 80 becomes 85; a tap steps by 1.
    long_press(BUT_RIGHT);
    EXPECT_EQ(mixer(aile, 0)->scalar, 85);
    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "20%");
    taps(BUT_LEFT, 3);
    EXPECT_EQ(mixer(aile, 0)->curve.points[0], 17);
    EXPECT_EQ(mixer(aile, 0)->curve.points[1], 17) << "the two sides of the expo differ";
    EXPECT_EQ(mixer(aile, 1)->scalar, 100) << "the other position changed";
    // Only one side is set to 1, the other still holds 17. The step down to 0 must write both
    // sides, and 0 is shown as "LIN".
    mixer(aile, 0)->curve.points[0] = 1;
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "LIN");
    EXPECT_EQ(mixer(aile, 0)->curve.points[1], 0);

    // The rate caps at 125 % and ends at 0.
    tap(BUT_DOWN);
    // A step of 5 from 123 would give 128 and must stop at 125; below, 2 less 5 must stop at 0.
    mixer(aile, 1)->scalar = 123;
    long_press(BUT_RIGHT);
    EXPECT_EQ(shown(), "125%");
    mixer(aile, 1)->scalar = 2;
    long_press(BUT_LEFT);
    EXPECT_EQ(shown(), "0%");
}

TEST_F(DrExpPage, TheRudderRateScalesTheRudderInTheSwitchedPosition)
{
    open(PAGEID_DREXP);
    type("RUD");
    const int rudd = mapped_std_channels.rudd;
    // With the stick fully over, the expo leaves the value alone and only the rate counts: a rate
    // of 83 would give 8300.
    input(INP_RUDDER, 10000);
    const int sw = INPUT_GetFirstSwitch(mapped_std_channels.switches[SWITCHFUNC_DREXP_RUD]);
    for (int pos = 0; pos < 2; pos++) {
        SCOPED_TRACE(pos);
        switch_pos(sw, pos);
        GUI_SetSelected(&objs()->rate[pos].header);
        // The rate is changed before the check, so the channel has to follow the edited value.
        taps(BUT_RIGHT, 3);
        EXPECT_EQ(channel(rudd), mixer(rudd, pos)->scalar * 100);
    }
}

TEST_F(DrExpPage, TheGraphShowsThePositionLastSelectedOrChanged)
{
    open(PAGEID_DREXP);
    type("ELE");
    const int elev = mapped_std_channels.elev;
    struct mixer_page* mp = &pagemem.u.mixer_page;
    // Down goes through rate and expo of the first position, then to the rate of the second. No
    // value changes here: selecting alone moves the graph.
    taps(BUT_DOWN, 3);
    EXPECT_EQ(GUI_GetSelected(), &objs()->rate[1].header);
    EXPECT_EQ(mp->cur_mixer, mixer(elev, 1));
    std_test::expect_frame("drexp_ele_idle1");
    taps(BUT_UP, 2);
    EXPECT_EQ(mp->cur_mixer, mixer(elev, 0));
}

TEST_F(DrExpPage, ATypeWhoseMixersDoNotFitItsSwitchShowsOnlyTheMessage)
{
    struct Mixer m[4];
    ASSERT_EQ(MIXER_GetMixers(mapped_std_channels.rudd, m, 4), 2);
    // Writing back one of the two mixers leaves the rudder with fewer than its switch has
    // positions.
    ASSERT_EQ(MIXER_SetMixers(m, 1), 1);
    open(PAGEID_DREXP);
    // Elevator still fits its switch, so the page opens normally and the rudder is one step to the
    // right.
    type("ELE");
    // Taken after the page is open, so the comparison covers only the step to the rudder and the
    // presses on the message.
    const struct Model before = Model;
    GUI_SetSelected(&objs()->type.header);
    tap(BUT_RIGHT);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Invalid model ini!"}));
    for (unsigned b : {BUT_LEFT, BUT_RIGHT, BUT_ENTER, BUT_DOWN})
        tap(b);
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0) << "the model changed";
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    // Shown again, the page remembers the type and still refuses it.
    PAGE_ChangeByID(PAGEID_DREXP, -1);
    run(100);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Invalid model ini!"}));
}

}  // namespace
