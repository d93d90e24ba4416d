// The channel editor: its templates, what Save and Exit do with the
// working copy, the Expo & D/R links, the Complex mixer count and a store
// the mixer table has no room for.
#include "pages/advanced/mixer_page_fixture.h"
#include "support/music_log.h"

namespace {

using mixer_test::MixerPageTest;

class MixerEdit : public MixerPageTest {};

TEST_F(MixerEdit, ASimpleMixerIsBuiltOnTheWorkingCopyAndStoredOnSave)
{
    open_editor(4);  // Ch5, no template yet
    EXPECT_EQ(sel(), "None");
    page_test::expect_frame("mixer_edit_none");
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "Simple");
    ASSERT_TRUE(down_to_row("Src"));
    // A channel without mixers starts without a source.
    EXPECT_EQ(sel(), "None");
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "AIL");
    ASSERT_TRUE(down_to_row("Scale"));
    taps(BUT_LEFT, 10);
    long_press(BUT_LEFT);  // the long steps go by 5
    EXPECT_LT(std::stoi(sel()), 90);
    while (std::stoi(sel()) > 50)
        tap(BUT_LEFT);
    EXPECT_EQ(sel(), "50");
    page_test::expect_frame("mixer_edit_simple");
    struct Mixer got[10];
    EXPECT_EQ(mixers_of(4, got), 0) << "the model changed before Save";
    EXPECT_EQ(MIXER_GetTemplate(4), MIXERTEMPLATE_NONE);

    MusicLog_Begin();
    tap(BUT_UP);
    while (sel() != "Save")
        tap(BUT_UP);
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "Mixer    Reorder:Hold R+");
    EXPECT_EQ(PAGE_GetModal(), 0);
    ASSERT_EQ(mixers_of(4, got), 1);
    EXPECT_EQ(got[0].src, INP_AILERON);
    EXPECT_EQ(got[0].scalar, 50);
    EXPECT_EQ(MIXER_GetTemplate(4), MIXERTEMPLATE_SIMPLE);
    EXPECT_EQ(MusicLog_Count(MUSIC_SAVING), 1u);
    MusicLog_End();
}

TEST_F(MixerEdit, ExitDropsEveryChangeTheTemplateIncluded)
{
    const struct Model before = Model;
    open_editor(0);
    EXPECT_EQ(sel(), "Simple");
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "Expo&DR");
    ASSERT_TRUE(down_to_row("Scale"));
    taps(BUT_LEFT, 3);
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(header(), "Mixer    Reorder:Hold R+");
    EXPECT_EQ(memcmp(&Model, &before, sizeof(Model)), 0);
}

TEST_F(MixerEdit, ALongPressOfEnterStoresAndStaysInTheEditor)
{
    open_editor(0);
    ASSERT_TRUE(down_to_row("Offset"));
    taps(BUT_RIGHT, 7);
    long_press(BUT_ENTER);
    EXPECT_EQ(PAGE_GetModal(), 1);
    struct Mixer got[10];
    ASSERT_EQ(mixers_of(0, got), 1);
    EXPECT_EQ(got[0].offset, 7);
    // On a select that Enter presses, the long press only saves.
    while (row_label() != "Src")
        tap(BUT_UP);
    long_press(BUT_ENTER);
    EXPECT_EQ(sel(), "AIL") << "the release after the long press inverted the source";
    EXPECT_EQ(mp()->mixer[0].src, INP_AILERON);
}

TEST_F(MixerEdit, TheTemplateSelectStopsAtComplexForAPlaneAndAStoredCyclicOpensAsNone)
{
    Model.templates[5] = MIXERTEMPLATE_CYC1;
    open_editor(5);
    EXPECT_EQ(sel(), "None");
    taps(BUT_RIGHT, 5);
    EXPECT_EQ(sel(), "Complex");
    tap(BUT_EXIT);
    PAGE_Release();

    MIXPAGE_ForgetRow();
    Model.type = MODELTYPE_HELI;
    open_editor(5);
    EXPECT_EQ(sel(), "Cyclic1");
    taps(BUT_RIGHT, 5);
    EXPECT_EQ(sel(), "Cyclic3");
    page_test::expect_frame("mixer_edit_cyclic");
}

// Expo & D/R with both rates linked: the rates take the high-rate curve at
// every change; unlinking keeps the copy as a start.
TEST_F(MixerEdit, LinkedRatesFollowTheHighRateCurve)
{
    open_editor(0);
    tap(BUT_RIGHT);  // Expo&DR
    ASSERT_TRUE(down_to_row("Switch1"));
    taps(BUT_RIGHT, 8);
    EXPECT_EQ(sel(), "FMODE1");
    ASSERT_TRUE(down_to_row("Switch2"));
    taps(BUT_RIGHT, 10);
    EXPECT_EQ(sel(), "SW A1");
    EXPECT_EQ(mp()->num_mixers, 3);
    page_test::expect_frame("mixer_edit_expo_rates");
    // Back up to the high rate: its curve to Min/Max.
    while (row_label() != "High-Rate")
        tap(BUT_UP);
    taps(BUT_LEFT, 5);
    EXPECT_EQ(sel(), "Min/Max");
    for (int k = 1; k <= 2; k++)
        EXPECT_EQ(CURVE_TYPE(&mp()->mixer[k].curve), CURVE_MIN_MAX) << "rate " << k;
    // Unlink the mid rate: its curve select comes alive with the copy.
    while (sel() != "Mid-Rate")
        tap(BUT_DOWN);
    tap(BUT_ENTER);
    tap(BUT_DOWN);
    EXPECT_EQ(sel(), "Min/Max");
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "Zero/Max");
    EXPECT_EQ(CURVE_TYPE(&mp()->mixer[0].curve), CURVE_MIN_MAX);
    EXPECT_EQ(CURVE_TYPE(&mp()->mixer[2].curve), CURVE_MIN_MAX);
    // The low rate is still linked.
    while (sel() != "Low-Rate")
        tap(BUT_DOWN);
    tap(BUT_DOWN);
    EXPECT_EQ(sel(), "Linked");
    EXPECT_FALSE(GUI_IsTextSelectEnabled(GUI_GetSelected()));

    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetModal(), 0);
}

TEST_F(MixerEdit, ARateOnlyOnTheSecondSwitchIsStored)
{
    open_editor(0);
    tap(BUT_RIGHT);  // Expo&DR
    ASSERT_TRUE(down_to_row("Switch2"));
    taps(BUT_RIGHT, 8);
    EXPECT_EQ(sel(), "FMODE1");
    ASSERT_TRUE(down_to_row("Scale2"));
    taps(BUT_LEFT, 30);
    long_press(BUT_ENTER);
    struct Mixer got[10];
    ASSERT_EQ(mixers_of(0, got), 2);
    EXPECT_EQ(got[1].sw, INP_FMOD1);
    EXPECT_EQ(got[1].scalar, 70);
    EXPECT_EQ(got[1].src, INP_AILERON);
}

TEST_F(MixerEdit, ComplexCountsMixersAndPagesThroughThem)
{
    add_mixer(INP_ELEVATOR, 0, 30);
    Model.templates[0] = MIXERTEMPLATE_COMPLEX;
    open_editor(0);
    EXPECT_EQ(sel(), "Complex");
    ASSERT_TRUE(down_to_row("Mixers"));
    EXPECT_EQ(sel(), "2");
    tap(BUT_RIGHT);
    EXPECT_EQ(sel(), "3");
    EXPECT_EQ(mp()->mixer[2].src, 1) << "a newly counted mixer reads the aileron";
    tap(BUT_DOWN);
    EXPECT_EQ(row_label(), "Page");
    taps(BUT_RIGHT, 2);
    EXPECT_EQ(sel(), "3");
    // Mixers cannot go below the mixer being edited.
    tap(BUT_UP);
    taps(BUT_LEFT, 4);
    EXPECT_EQ(sel(), "3");
    tap(BUT_DOWN);
    tap(BUT_LEFT);
    EXPECT_EQ(sel(), "2");
    ASSERT_TRUE(down_to_row("Scale"));
    EXPECT_EQ(sel(), "30");
    page_test::expect_frame("mixer_edit_complex");
    taps(BUT_RIGHT, 5);
    long_press(BUT_ENTER);
    struct Mixer got[10];
    ASSERT_EQ(mixers_of(0, got), 3);
    EXPECT_EQ(got[1].scalar, 35);
    EXPECT_EQ(got[2].src, INP_AILERON);
}

TEST_F(MixerEdit, ComplexMixerReorderInsertsAndDeletes)
{
    add_mixer(INP_ELEVATOR, 0, 30);
    add_mixer(INP_THROTTLE, 0, 20);
    Model.templates[0] = MIXERTEMPLATE_COMPLEX;
    open_editor(0);
    ASSERT_TRUE(down_to_row("Page"));
    tap(BUT_RIGHT);  // editing mixer 2 (ELE)
    tap(BUT_ENTER);
    ASSERT_EQ(sel(), "Up");
    page_test::expect_frame("mixer_reorder_mixers");
    tap(BUT_ENTER);  // Mixer 2 goes first
    ASSERT_TRUE(down_to("-"));
    tap(BUT_UP);
    tap(BUT_ENTER);  // "+" puts a new entry before the selected
    ASSERT_TRUE(down_to("Save"));
    tap(BUT_ENTER);
    EXPECT_EQ(mp()->num_complex_mixers, 4);
    EXPECT_EQ(mp()->mixer[0].src, 1);  // the new one
    EXPECT_EQ(mp()->mixer[0].scalar, 0);
    EXPECT_EQ(mp()->mixer[1].src, INP_ELEVATOR);
    EXPECT_EQ(mp()->mixer[2].src, INP_AILERON);
    EXPECT_EQ(mp()->mixer[3].src, INP_THROTTLE);
    // Still editing the ELE mixer, now the second.
    EXPECT_EQ(mp()->cur_mixer, &mp()->mixer[1]);
    ASSERT_TRUE(down_to_row("Page"));
    EXPECT_EQ(sel(), "2");
}

TEST_F(MixerEdit, AStoreTheTableHasNoRoomForShowsWhyAndKeepsTheEditorOpen)
{
    // With the fixture's four, the table is full.
    for (int i = 0; i < 84; i++)
        add_mixer(INP_RUDDER, 5, 10);
    const struct Model before = Model;
    open_editor(4);
    tap(BUT_RIGHT);
    tap(BUT_RIGHT);
    tap(BUT_RIGHT);  // Complex
    ASSERT_TRUE(down_to_row("Src"));
    tap(BUT_RIGHT);
    while (row_label() != "Mixers")
        tap(BUT_UP);
    tap(BUT_RIGHT);  // two mixers for Ch5: 90 in all
    ConsoleCapture console;
    long_press(BUT_ENTER);
    EXPECT_NE(console.finish().find("Need 2 free mixers, but only 0 are available"), std::string::npos);
    ASSERT_NE(objDIALOG, nullptr);
    page_test::expect_frame("mixer_edit_noroom");
    EXPECT_EQ(memcmp(&Model, &before, sizeof(Model)), 0) << "a refused store changed the model";
    tap(BUT_ENTER);
    EXPECT_EQ(objDIALOG, nullptr);
    EXPECT_EQ(PAGE_GetModal(), 1) << "the editor closed";
    EXPECT_EQ(mp()->num_mixers, 2) << "the working copy is lost";
    // With room made, the same copy goes in.
    Model.mixers[NUM_MIXERS - 1].src = 0;
    Model.mixers[NUM_MIXERS - 2].src = 0;
    long_press(BUT_ENTER);
    EXPECT_EQ(objDIALOG, nullptr);
    struct Mixer got[10];
    EXPECT_EQ(mixers_of(4, got), 2);
}

TEST_F(MixerEdit, AFixedCurveTurnsTheSourceOff)
{
    open_editor(0);
    ASSERT_TRUE(down_to_row("Curve"));
    taps(BUT_LEFT, 6);
    EXPECT_EQ(sel(), "Fixed");
    tap(BUT_UP);
    EXPECT_EQ(sel(), "None");
    EXPECT_FALSE(GUI_IsTextSelectEnabled(GUI_GetSelected()));
    tap(BUT_RIGHT);
    EXPECT_EQ(mp()->mixer[0].src, INP_AILERON) << "a disabled source was stepped";
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    tap(BUT_UP);
    EXPECT_EQ(sel(), "AIL");
}

// The bar beside a Complex channel shows what the working copy would make
// of the inputs: its mixers in order, then its limits, before any Save.
TEST_F(MixerEdit, TheComplexBarShowsTheWorkingChannelOutput)
{
    struct Mixer* add = add_mixer(INP_ELEVATOR, 0, 50);
    add->flags = MUX_ADD;
    Model.templates[0] = MIXERTEMPLATE_COMPLEX;
    Model.limits[0].flags = CH_REVERSE;
    volatile s16* raw = MIXER_GetInputs();
    raw[INP_AILERON] = 4000;
    raw[INP_ELEVATOR] = 2000;
    open_editor(0);
    run(100);  // the page event reads the inputs
    guiBarGraph_t* bar = &gui_objs.u.advmixcfg.bar;
    EXPECT_EQ(bar->CallBack(bar->cb_data), -5000);
    ASSERT_TRUE(down_to_row("Scale"));
    EXPECT_EQ(sel(), "100");
    long_press(BUT_LEFT);
    while (sel() != "50")
        tap(BUT_LEFT);
    EXPECT_EQ(bar->CallBack(bar->cb_data), -3000);
    // Inputs moving by more than the threshold reach the bar at the next event.
    raw[INP_AILERON] = -4000;
    run(100);
    EXPECT_EQ(bar->CallBack(bar->cb_data), 1000);
    raw[INP_AILERON] = 0;
    raw[INP_ELEVATOR] = 0;
}

// A cyclic channel is a swash output: the mixer engine keeps no mixers for
// it once the template is stored.
TEST_F(MixerEdit, ACyclicTemplateIsStoredAndTheOtherChannelsKeepTheirMixers)
{
    Model.type = MODELTYPE_HELI;
    add_mixer(INP_ELEVATOR, 5, 40);
    Model.templates[5] = MIXERTEMPLATE_COMPLEX;
    open_editor(5);
    taps(BUT_RIGHT, 1);
    EXPECT_EQ(sel(), "Cyclic1");
    long_press(BUT_ENTER);
    EXPECT_EQ(MIXER_GetTemplate(5), MIXERTEMPLATE_CYC1);
    struct Mixer got[10];
    EXPECT_EQ(mixers_of(5, got), 0);
    for (unsigned ch = 0; ch < 4; ch++)
        EXPECT_EQ(mixers_of(ch, got), 1) << "Ch" << ch + 1;
}

}  // namespace
