#include "mixer/mixer_fixture.h"
#include "mixer/trim_sounds.h"
#include "buttons.h"
#include "placeholders_mixer.h"

namespace {

class MixerTrims : public MixerFixture {
protected:
    void SetUp() override
    {
        MixerFixture::SetUp();
        Trim& t = Model.trims[0];
        t.src = SRC_AIL;
        t.neg = BUT_TRIM_RH_NEG;
        t.pos = BUT_TRIM_RH_POS;
        t.step = 1;
        PLACEHOLDER_MixerClearInterrupts();
        // Make sure the last off-centre beep lies well in the past.
        HEADLESS_SetMs(5000);
        press(BUT_TRIM_RH_POS);
        Model.trims[0].value[0] = 0;
        HEADLESS_AddMs(1000);
        clear_beeps();
    }

    static unsigned press(unsigned button, unsigned flags = BUTTON_PRESS)
    {
        return MIXER_UpdateTrim(CHAN_ButtonMask(button), flags, nullptr);
    }
    static s8 value(unsigned i = 0) { return *MIXER_GetTrim(i); }
};

}  // namespace

TEST_F(MixerTrims, StepsDownThroughTheCentreWithBeeps)
{
    Model.trims[0].value[0] = 3;
    std::vector<s8> seen;
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(press(BUT_TRIM_RH_NEG), 1u) << "the trim handler consumes its events";
        seen.push_back(value());
        HEADLESS_AddMs(200);
    }
    EXPECT_EQ(seen, (std::vector<s8>{2, 1, 0, -1}));
    // Volume 5 x 10; towards the centre 1000 Hz, the centre 3951 Hz, away 1300 Hz.
    EXPECT_EQ(beeps(), (std::vector<TrimBeep>{{1000, 50, 100}, {1000, 50, 100}, {3951, 50, 100}, {1300, 50, 100}}));
    EXPECT_EQ(PLACEHOLDER_MixerInterrupts(), 0u) << "no long press to stop";
}

TEST_F(MixerTrims, LongPressStopsAtTheCentreAndAtTheEnds)
{
    Model.trims[0].value[0] = 3;
    press(BUT_TRIM_RH_NEG, BUTTON_LONGPRESS);  // 3 - 9 crosses the centre
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(PLACEHOLDER_MixerInterrupts(), 1u);

    Model.trims[0].value[0] = 95;
    press(BUT_TRIM_RH_POS, BUTTON_LONGPRESS);
    EXPECT_EQ(value(), 100);
    EXPECT_EQ(PLACEHOLDER_MixerInterrupts(), 2u);

    Model.trims[0].value[0] = -50;
    press(BUT_TRIM_RH_NEG, BUTTON_LONGPRESS);
    EXPECT_EQ(value(), -59);
    EXPECT_EQ(PLACEHOLDER_MixerInterrupts(), 2u) << "no end reached";

    Model.trims[0].value[0] = 100;
    press(BUT_TRIM_RH_POS);  // a short press at the end: held, nothing to stop
    EXPECT_EQ(value(), 100);
    EXPECT_EQ(PLACEHOLDER_MixerInterrupts(), 2u);
}

TEST_F(MixerTrims, StepSizes)
{
    struct {
        u8 step;
        unsigned flags;
        s8 delta;
    } cases[] = {
        {0, BUTTON_PRESS, 1},     {1, BUTTON_PRESS, 1},      {1, BUTTON_LONGPRESS, 9},
        {10, BUTTON_LONGPRESS, 9}, {50, BUTTON_PRESS, 5},     {50, BUTTON_LONGPRESS, 45},
        {11, BUTTON_PRESS, 1},    {99, BUTTON_LONGPRESS, 89}, {100, BUTTON_PRESS, 10},
        {100, BUTTON_LONGPRESS, 10}, {190, BUTTON_PRESS, 100},
    };
    for (const auto& k : cases) {
        Model.trims[0].step = k.step;
        Model.trims[0].value[0] = 0;
        press(BUT_TRIM_RH_POS, k.flags);
        EXPECT_EQ(value(), k.delta) << "step " << (int)k.step << " flags " << k.flags;
        Model.trims[0].value[0] = 0;
        press(BUT_TRIM_RH_NEG, k.flags);
        EXPECT_EQ(value(), -k.delta) << "step " << (int)k.step << " flags " << k.flags << ", down";
    }
}

TEST_F(MixerTrims, ReleaseMovesNothing)
{
    Model.trims[0].value[0] = 7;
    press(BUT_TRIM_RH_POS, BUTTON_RELEASE);
    press(BUT_TRIM_RH_POS, BUTTON_RELEASE | BUTTON_HAD_LONGPRESS);
    EXPECT_EQ(value(), 7);
    EXPECT_TRUE(beeps().empty());
}

TEST_F(MixerTrims, BigStepsBeepByValueAndOffCentreBeepsAreSpaced)
{
    Model.trims[0].step = 150;  // 60 per press
    press(BUT_TRIM_RH_POS);  // 60: 1000 + 10 x 60 Hz
    HEADLESS_AddMs(50);
    press(BUT_TRIM_RH_NEG);  // back to 0: the centre beep is never held back
    HEADLESS_AddMs(50);
    press(BUT_TRIM_RH_NEG);  // -60, but only 100 ms after the 60 beep
    HEADLESS_AddMs(51);
    press(BUT_TRIM_RH_POS);  // 0 again
    press(BUT_TRIM_RH_NEG);  // -60, 151 ms after the last off-centre beep
    EXPECT_EQ(beeps(), (std::vector<TrimBeep>{{1600, 50, 100}, {3951, 50, 100}, {3951, 50, 100}, {1600, 50, 100}}));
}

TEST_F(MixerTrims, BeepSpacingHoldsAcrossTheClockWrap)
{
    Model.trims[0].value[0] = 10;
    HEADLESS_SetMs(0xFFFFFFF0u);
    press(BUT_TRIM_RH_POS);  // last beep just before the wrap
    HEADLESS_AddMs(8);
    press(BUT_TRIM_RH_POS);  // 8 ms later: too soon
    HEADLESS_AddMs(152);     // now past the wrap, 160 ms after the beep
    ASSERT_LT(CLOCK_getms(), 0x100u);
    press(BUT_TRIM_RH_POS);
    EXPECT_EQ(value(), 13);
    EXPECT_EQ(beeps(), (std::vector<TrimBeep>{{1300, 50, 100}, {1300, 50, 100}}));
}

TEST_F(MixerTrims, TrimValueOnTheValueScale)
{
    struct {
        u8 step;
        s8 value;
        s32 expected;
    } cases[] = {
        {1, -1, -10}, {9, 100, 9000}, {5, -7, -350}, {0, 50, 0}, {10, 3, 300}, {100, -3, -300},
        {TRIM_ONOFF, 100, 10000},
    };
    for (const auto& k : cases) {
        Model.trims[0].step = k.step;
        Model.trims[0].value[0] = k.value;
        EXPECT_EQ(MIXER_GetTrimValue(0), k.expected) << "step " << (int)k.step << " value " << (int)k.value;
    }
}

TEST_F(MixerTrims, SwitchSelectsOneOfThreeValues)
{
    Trim& t = Model.trims[0];
    t.sw = SRC_SWA0;  // SW A: three positions with the 3x2 switches of a cleared transmitter
    t.value[0] = 11;
    t.value[1] = 22;
    t.value[2] = 33;
    for (int pos = 0; pos < 3; pos++) {
        gui.ele_dr = pos;
        tick();
        EXPECT_EQ(value(), 11 * (pos + 1)) << "SW A position " << pos;
    }
    // The buttons move the active value only.
    press(BUT_TRIM_RH_POS);
    EXPECT_EQ(t.value[2], 34);
    EXPECT_EQ(t.value[0], 11);

    Transmitter.ignore_src = 0x7E00;  // no SW A at all: every position reads off
    tick();
    EXPECT_EQ(value(), 11) << "no position active: the first value";
}

TEST_F(MixerTrims, ButtonsActAsASwitch)
{
    Trim& t = Model.trims[0];
    t.step = TRIM_MOMENTARY;
    t.value[0] = -100;
    press(BUT_TRIM_RH_POS);
    EXPECT_EQ(value(), 100) << "momentary: held";
    EXPECT_EQ(MIXER_GetTrimValue(0), 10000);
    press(BUT_TRIM_RH_POS, BUTTON_LONGPRESS);
    EXPECT_EQ(value(), 100) << "momentary: still held";
    press(BUT_TRIM_RH_POS, BUTTON_RELEASE);
    EXPECT_EQ(value(), -100) << "momentary: released";

    t.step = TRIM_ONOFF;
    press(BUT_TRIM_RH_POS);
    EXPECT_EQ(value(), 100);
    press(BUT_TRIM_RH_POS, BUTTON_RELEASE);
    EXPECT_EQ(value(), 100) << "on/off: release changes nothing";
    press(BUT_TRIM_RH_NEG);
    EXPECT_EQ(value(), -100);

    t.step = TRIM_TOGGLE;
    t.value[0] = 0;
    std::vector<s8> seen;
    for (int i = 0; i < 3; i++) {
        press(BUT_TRIM_RH_NEG);
        seen.push_back(value());
    }
    EXPECT_EQ(seen, (std::vector<s8>{-100, 100, -100}));
    EXPECT_TRUE(beeps().empty()) << "a trim used as a switch does not beep";
}

TEST_F(MixerTrims, TrimAsSwitchGatesAMixer)
{
    // A trim on Virt1 used as a momentary switch; Ch1 is on while it is held.
    Model.trims[0].src = SRC_VIRT1;
    Model.trims[0].step = TRIM_MOMENTARY;
    Model.trims[0].value[0] = -100;
    set_mixer(0, 0, SRC_THR).sw = SRC_VIRT1;
    open_channel(0);
    gui.throttle = 10;
    tick();
    EXPECT_EQ(MIXER_GetChannel(12, APPLY_ALL), -10000) << "Virt1 plus its trim";
    press(BUT_TRIM_RH_POS);
    tick();
    EXPECT_EQ(MIXER_GetChannel(12, APPLY_ALL), 10000);
}

TEST_F(MixerTrims, RegistersTheUnionOfTrimButtons)
{
    Model.trims[1].pos = BUT_TRIM_LV_POS;
    Model.trims[1].neg = BUT_TRIM_LV_NEG;
    Model.trims[2].pos = 200;  // a damaged file: no such button
    MIXER_RegisterTrimButtons();
    const buttonAction* reg = PLACEHOLDER_MixerRegistration();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->button, 0xC3u);
    EXPECT_EQ(reg->flags, BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS);
    EXPECT_EQ(reg->callback, &MIXER_UpdateTrim);
}

TEST_F(MixerTrims, UnassignedButtonsTouchNoTrim)
{
    Model.trims[0].value[0] = 5;
    EXPECT_EQ(press(BUT_ENTER), 1u);
    EXPECT_EQ(value(), 5);
}
