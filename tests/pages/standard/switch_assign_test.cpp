// Switch assignment on the shipped heli: nothing changes until Enter.
#include "pages/standard/std_fixture.h"

#include <cstring>

#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "support/music_log.h"

namespace {

using std_test::StdPageTest;

class SwitchAssign : public StdPageTest {
  protected:
    void SetUp() override
    {
        StdPageTest::SetUp();
        // The extra switches fitted, so that there is a three-position one.
        Transmitter.ignore_src = 0;
    }
};

TEST_F(SwitchAssign, NothingChangesUntilEnterThenTheMixersFollowTheSwitches)
{
    open(PAGEID_SWITCHASSIGN);
    EXPECT_EQ(header(), "Press ENT to change");
    std_test::expect_frame("switch_assign");
    EXPECT_EQ(shown(), "FMODE");

    // The fly mode on SW A (three positions), the throttle hold on FMODE.
    const struct Model before = Model;
    const struct MappedSimpleChannels mapped = mapped_std_channels;
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "SW A");
    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "HOLD");
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "HOLD") << "a source below the switches was offered";
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "FMODE");
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0) << "the model changed before Enter";
    EXPECT_EQ(memcmp(&mapped, &mapped_std_channels, sizeof(mapped)), 0);

    // Exit: nothing saved, and the page shows the switches as they are.
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0);
    PAGE_ChangeByID(PAGEID_SWITCHASSIGN, -1);
    run(100);
    EXPECT_EQ(shown(), "FMODE");

    tap(BUT_RIGHT);
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    MusicLog_Begin();
    long_press(BUT_ENTER);
    const unsigned saving = MusicLog_Count(MUSIC_SAVING), total = MusicLog_Total();
    MusicLog_End();
    EXPECT_EQ(saving, 1u) << "a held Enter saves once";
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(mapped_std_channels.switches[SWITCHFUNC_FLYMODE], INP_SWA0);
    EXPECT_EQ(mapped_std_channels.switches[SWITCHFUNC_HOLD], INP_FMOD0);
    EXPECT_EQ(Model.limits[mapped_std_channels.throttle].safetysw, INP_FMOD0 | MIXER_SRC_INVERT);
    struct Mixer m[5];
    ASSERT_EQ(MIXER_GetMixers(mapped_std_channels.throttle, m, 5), 3) << "one throttle curve per SW A position";
    EXPECT_EQ(m[1].sw, INP_SWA1);
    EXPECT_EQ(m[2].sw, INP_SWA2);
    ASSERT_EQ(MIXER_GetMixers(mapped_std_channels.pitch, m, 5), 4);
    EXPECT_EQ(m[3].sw, INP_FMOD0 | MIXER_SRC_INVERT) << "the pitch's hold curve is not on the new hold switch";
    EXPECT_EQ(PAGE_GetID(), PAGEID_SWITCHASSIGN);
}

}  // namespace
