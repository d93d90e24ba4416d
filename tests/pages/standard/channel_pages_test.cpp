// The channel list pages of standard mode (Reverse, Subtrim, Fail-safe)
// and Travel adjust, on the shipped heli, driven by the buttons.
#include "pages/standard/std_fixture.h"

#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

namespace {

using std_test::StdPageTest;

class ChannelPages : public StdPageTest {};

TEST_F(ChannelPages, ReverseFlipsTheChannelsSignBothWays)
{
    open(PAGEID_REVERSE);
    EXPECT_EQ(header(), "Reverse");
    std_test::expect_frame("reverse");
    const s16 before = channel(2);
    ASSERT_NE(before, 0) << "the throttle channel is at its centre: no sign to see";

    taps(BUT_DOWN, 2);
    EXPECT_EQ(shown(), "Normal");
    tap(BUT_LEFT);
    EXPECT_EQ(Model.limits[2].flags & CH_REVERSE, 0) << "a step down from Normal reversed the channel";
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Reversed");
    EXPECT_NE(Model.limits[2].flags & CH_REVERSE, 0);
    EXPECT_EQ(channel(2), -before);
    std_test::expect_frame("reverse_ch3");
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Reversed");
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "Normal");
    EXPECT_EQ(channel(2), before);
    for (int ch = 0; ch < NUM_OUT_CHANNELS; ch++)
        EXPECT_EQ(Model.limits[ch].flags & CH_REVERSE, 0) << "Ch" << ch + 1;
    EXPECT_FALSE(MIXER_EditInProgress());
}

TEST_F(ChannelPages, ChannelNamesFollowTheProtocolsOrderOrTheDefaultOne)
{
    struct Case {
        enum Protocols protocol;
        std::vector<std::string> names;  // channels 1..8
    } cases[] = {
        {PROTOCOL_DEVO, {"1-ELE", "2-AIL", "3-THR", "4-RUD", "5-HOLD", "6-PIT", "7-AUX2", "8-AUX3"}},
        {PROTOCOL_DSM2, {"1-THR", "2-AIL", "3-ELE", "4-RUD", "5-HOLD", "6-PIT", "7-AUX2", "8-AUX3"}},
        {PROTOCOL_FLYSKY, {"1-AIL", "2-ELE", "3-THR", "4-RUD", "5-HOLD", "6-PIT", "7-AUX2", "8-AUX3"}},
        // No order of its own: the default order, as channel placement has it.
        {PROTOCOL_PPM, {"1-ELE", "2-AIL", "3-THR", "4-RUD", "5-HOLD", "6-PIT", "7-AUX2", "8-AUX3"}},
    };
    for (const Case& c : cases) {
        Model.protocol = c.protocol;
        for (int ch = 0; ch < 8; ch++)
            EXPECT_EQ(STDMIX_channelname_cb(nullptr, (const void*)(intptr_t)ch), c.names[ch])
                << "protocol " << c.protocol << " Ch" << ch + 1;
    }
}

TEST_F(ChannelPages, SubtrimStepsInTenthsAndShowsTheSignOnce)
{
    open(PAGEID_SUBTRIM);
    EXPECT_EQ(header(), "Subtrim");
    EXPECT_EQ(shown(), "0.0");
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.limits[0].subtrim, 1);
    EXPECT_EQ(shown(), "0.1");
    taps(BUT_LEFT, 3);
    EXPECT_EQ(Model.limits[0].subtrim, -2);
    EXPECT_EQ(shown(), "-0.2");
    std_test::expect_frame("subtrim");

    // Held, the value runs in steps of 5 and stops at the end of its range.
    Model.limits[0].subtrim = 497;
    long_press(BUT_RIGHT);
    EXPECT_EQ(Model.limits[0].subtrim, 500);
    EXPECT_EQ(shown(), "50.0");

    const struct {
        s16 subtrim;
        const char* text;
    } texts[] = {{-500, "-50.0"}, {-15, "-1.5"}, {-5, "-0.5"}, {9, "0.9"}, {123, "12.3"}};
    for (const auto& t : texts) {
        Model.limits[0].subtrim = t.subtrim;
        EXPECT_EQ(shown(), t.text);
    }

    // The centre of the channel moves by the subtrim.
    Model.limits[3].subtrim = 0;
    const s16 centre = channel(3);
    taps(BUT_DOWN, 3);
    taps(BUT_RIGHT, 2);
    EXPECT_EQ(Model.limits[3].subtrim, 2);
    EXPECT_EQ(channel(3), centre + 20);
}

TEST_F(ChannelPages, FailSafeIsOffUntilEnterAndKeepsItsValue)
{
    open(PAGEID_FAILSAFE);
    EXPECT_EQ(header(), "Fail-safe");
    EXPECT_EQ(shown(), "Off");
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "Off") << "an Off channel took a step";
    EXPECT_EQ(Model.limits[0].failsafe, 0);

    tap(BUT_ENTER);
    EXPECT_NE(Model.limits[0].flags & CH_FAILSAFE_EN, 0);
    EXPECT_EQ(shown(), "0");
    tap(BUT_LEFT);
    long_press(BUT_LEFT);
    EXPECT_EQ(Model.limits[0].failsafe, -6);
    EXPECT_EQ(shown(), "-6");
    std_test::expect_frame("failsafe");

    tap(BUT_ENTER);
    EXPECT_EQ(Model.limits[0].flags & CH_FAILSAFE_EN, 0);
    EXPECT_EQ(shown(), "Off");
    EXPECT_EQ(Model.limits[0].failsafe, -6) << "turning fail-safe off forgot its value";

    Model.limits[1].flags |= CH_FAILSAFE_EN;
    Model.limits[1].failsafe = 123;
    tap(BUT_DOWN);
    long_press(BUT_RIGHT);
    EXPECT_EQ(Model.limits[1].failsafe, 125);
}

TEST_F(ChannelPages, TravelDownFollowsUpUntilSetAndEqualStoresZero)
{
    open(PAGEID_TRAVELADJ);
    EXPECT_EQ(header(), "");
    std_test::expect_frame("travel");
    struct Limit& l = Model.limits[0];
    ASSERT_EQ(l.servoscale, 100);
    ASSERT_EQ(l.servoscale_neg, 0);
    EXPECT_EQ(shown(), "-100");

    // Up: the down side keeps 100 once the up side moves.
    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "+100");
    tap(BUT_RIGHT);
    EXPECT_EQ(l.servoscale, 101);
    EXPECT_EQ(l.servoscale_neg, 100);
    EXPECT_EQ(l.max, 150);

    // Down: past 150 the limit opens with it; equal to Up it is stored as 0.
    tap(BUT_UP);
    EXPECT_EQ(shown(), "-100");
    l.servoscale_neg = 158;
    long_press(BUT_LEFT);
    EXPECT_EQ(l.servoscale_neg, 163);
    EXPECT_EQ(l.min, 163);
    l.servoscale_neg = 102;
    tap(BUT_RIGHT);
    EXPECT_EQ(l.servoscale_neg, 0) << "Down equal to Up keeps a negative scale of its own";
    EXPECT_EQ(shown(), "-101");
    EXPECT_EQ(l.min, 150);

    // Up past the limit opens the max limit, and stops at 175.
    l.servoscale = 172;
    tap(BUT_DOWN);
    long_press(BUT_RIGHT);
    EXPECT_EQ(l.servoscale, 175);
    EXPECT_EQ(l.max, 175);
    EXPECT_EQ(l.servoscale_neg, 172) << "Down followed Up, so it keeps the old Up";
}

TEST_F(ChannelPages, TravelMovesTheEndsOfTheChannel)
{
    open(PAGEID_TRAVELADJ);
    // The rudder, both ends: stick fully over each way.
    taps(BUT_DOWN, 6);
    EXPECT_EQ(shown(), "-100");
    taps(BUT_LEFT, 2);
    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "+100");
    taps(BUT_RIGHT, 5);
    EXPECT_EQ(Model.limits[3].servoscale, 105);
    EXPECT_EQ(Model.limits[3].servoscale_neg, 102);
    // The limit chain of the rudder channel at both ends of its mixed value.
    struct Limit l = Model.limits[3];
    s16 values[MIXER_NUM_SOURCES] = {};
    values[MIXER_SRC_CHANNEL + 3] = 10000;
    EXPECT_EQ(MIXER_ApplyLimits(3, &l, values, nullptr, APPLY_ALL), 10500);
    values[MIXER_SRC_CHANNEL + 3] = -10000;
    EXPECT_EQ(MIXER_ApplyLimits(3, &l, values, nullptr, APPLY_ALL), -10200);
}

TEST_F(ChannelPages, TravelComesBackToTheSameRowAndColumn)
{
    open(PAGEID_TRAVELADJ);
    taps(BUT_DOWN, 13);  // the up side of Ch7, two rows past the first screen
    EXPECT_EQ(shown(), "+100");
    std::vector<std::string> before = labels();
    EXPECT_EQ(before.back(), "7-AUX2");
    tap(BUT_EXIT);
    EXPECT_NE(PAGE_GetID(), PAGEID_TRAVELADJ);
    PAGE_ChangeByID(PAGEID_TRAVELADJ, -1);
    run(100);
    EXPECT_EQ(labels(), before);
    EXPECT_EQ(GUI_GetSelected(), (guiObject_t*)&gui_objs.u.stdtravel.up[4]);
}

}  // namespace
