// Saving the mixer pages' working copy: the channel's limits, template and
// mixers replace the model's, the other channels keep theirs, and the
// saving tune plays.
#include <gtest/gtest.h>

#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "support/music_log.h"

namespace {

// The struct is zeroed before MIXER_InitMixer(), so whatever that leaves alone is 0. The source
// and scalar are set afterwards, so that they replace its defaults.
struct Mixer mixer_of(unsigned src, unsigned dest, s8 scalar)
{
    struct Mixer m;
    memset(&m, 0, sizeof(m));
    MIXER_InitMixer(&m, dest);
    m.src = (u8)src;
    m.scalar = scalar;
    return m;
}

// Saving works on the global Model, so no page is opened here. Each test starts with one mixer on
// each of the first three channels and nothing on the others.
class MixerSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model is shared by the whole program, so TearDown() puts this copy back.
        saved_ = Model;
        memset(&Model, 0, sizeof(Model));
        for (unsigned ch = 0; ch < 3; ch++) {
            MIXER_SetTemplate((int)ch, MIXERTEMPLATE_SIMPLE);
            MIXER_SetDefaultLimit(&Model.limits[ch]);
            // Channel 0 gets source 1 and channel 2 source 3, which the tests later expect as
            // INP_AILERON and INP_THROTTLE.
            Model.mixers[ch] = mixer_of(ch + 1, ch, 100);
        }
        // The log starts after the set-up, so that it counts only what the test itself plays.
        MusicLog_Begin();
    }
    void TearDown() override
    {
        MusicLog_End();
        Model = saved_;
    }
    struct Model saved_;
};

TEST_F(MixerSave, TheWorkingCopyReplacesTheChannel)
{
    struct mixer_page mp;
    memset(&mp, 0, sizeof(mp));
    mp.channel = 1;
    mp.cur_template = MIXERTEMPLATE_COMPLEX;
    mp.mixer[0] = mixer_of(INP_ELEVATOR, 1, 60);
    mp.mixer[1] = mixer_of(INP_AILERON, 1, 40);
    mp.num_mixers = 2;
    MIXER_SetDefaultLimit(&mp.limit);
    // Values away from the defaults, since the channel already has default limits and a save that
    // skipped them would go unnoticed.
    mp.limit.flags = CH_REVERSE;
    mp.limit.max = 90;

    PAGE_SaveMixerSetup(&mp);

    EXPECT_EQ(MIXER_GetTemplate(1), MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(memcmp(&Model.limits[1], &mp.limit, sizeof(mp.limit)), 0);
    // More room than the two mixers expected, so that a leftover one would show in the count.
    struct Mixer got[4];
    ASSERT_EQ(MIXER_GetMixers(1, got, 4), 2);
    EXPECT_EQ(got[0].scalar, 60);
    EXPECT_EQ(got[1].scalar, 40);
    // The channels around it are untouched.
    ASSERT_EQ(MIXER_GetMixers(0, got, 4), 1);
    EXPECT_EQ(got[0].src, INP_AILERON);
    ASSERT_EQ(MIXER_GetMixers(2, got, 4), 1);
    EXPECT_EQ(got[0].src, INP_THROTTLE);
    EXPECT_EQ(MusicLog_Count(MUSIC_SAVING), 1u);
}

TEST_F(MixerSave, TemplateNoneLeavesTheChannelWithoutMixers)
{
    struct mixer_page mp;
    memset(&mp, 0, sizeof(mp));
    mp.channel = 0;
    // num_mixers stays 0 from the memset. The channel's one mixer from the set-up has to
    // disappear.
    mp.cur_template = MIXERTEMPLATE_NONE;
    MIXER_SetDefaultLimit(&mp.limit);
    PAGE_SaveMixerSetup(&mp);
    struct Mixer got[4];
    EXPECT_EQ(MIXER_GetMixers(0, got, 4), 0);
    EXPECT_EQ(MIXER_GetMixers(1, got, 4), 1);
}

TEST_F(MixerSave, AStoreWithoutRoomChangesNothingAndSaysSo)
{
    // Every slot but the three channels' is taken by Ch4.
    for (unsigned i = 3; i < NUM_MIXERS; i++)
        Model.mixers[i] = mixer_of(INP_RUDDER, 3, 10);
    const struct Model before = Model;
    struct mixer_page mp;
    memset(&mp, 0, sizeof(mp));
    mp.channel = 1;
    mp.cur_template = MIXERTEMPLATE_COMPLEX;
    mp.mixer[0] = mixer_of(INP_ELEVATOR, 1, 60);
    mp.mixer[1] = mixer_of(INP_AILERON, 1, 40);
    mp.num_mixers = 2;
    MIXER_SetDefaultLimit(&mp.limit);
    mp.limit.flags = CH_REVERSE;

    EXPECT_EQ(PAGE_SaveMixerSetup(&mp), 0);
    // Comparing the whole model shows that template, limits and mixers go in together or not at
    // all.
    EXPECT_EQ(memcmp(&Model, &before, sizeof(Model)), 0) << "the template or the limits went in without the mixers";
    EXPECT_EQ(MusicLog_Count(MUSIC_SAVING), 0u);
    PAGE_Release();
}

TEST_F(MixerSave, ExpoAndDualRateStoresASecondRateWithoutAFirst)
{
    struct mixer_page mp;
    memset(&mp, 0, sizeof(mp));
    mp.channel = 0;
    mp.cur_template = MIXERTEMPLATE_EXPO_DR;
    // The scalars are 100, 80 and 60, so each rate can be told by its value.
    for (int k = 0; k < 3; k++)
        mp.mixer[k] = mixer_of(INP_AILERON, 0, (s8)(100 - 20 * k));
    mp.mixer[1].src = 0;  // no switch: the page clears the rate's source
    mp.mixer[2].sw = INP_FMOD1;
    // The count is of the rates in use, not of the entries to read: they sit at 0 and 2 with a gap
    // between. Storing simply the first two would lose the one with scalar 60.
    mp.num_mixers = 2;
    MIXER_SetDefaultLimit(&mp.limit);
    EXPECT_EQ(PAGE_SaveMixerSetup(&mp), 1);
    struct Mixer got[4];
    ASSERT_EQ(MIXER_GetMixers(0, got, 4), 2);
    // The third entry moves up to second place in the store, taking its switch and scalar with it.
    EXPECT_EQ(got[1].sw, INP_FMOD1);
    EXPECT_EQ(got[1].scalar, 60);
}

}  // namespace
