#include "mixer/mixer_fixture.h"
#include "mixer/trim_sounds.h"
#include "buttons.h"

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
        // Make sure the last off-centre beep lies well in the past.
        HEADLESS_SetMs(5000);
        press(BUT_TRIM_RH_POS);
        Model.trims[0].value[0] = 0;
        HEADLESS_AddMs(1000);
        clear_beeps();
    }

    void TearDown() override
    {
        // Leave the registration linked but matching no button, so later
        // tests' handlers see neither events taken nor overlap warnings.
        gui.buttons = 0;
        memset(Model.trims, 0, sizeof(Model.trims));
        MIXER_RegisterTrimButtons();
    }

    // The button module remembers the last change of the mask across
    // tests. Walk the clock a full circle forward in steps below 2^30 ms,
    // toggling a bit no handler listens to, so that change lies just
    // behind the clock whatever earlier tests left.
    static void settle_buttons()
    {
        const u32 spare_bit = 1u << 20;
        for (int i = 0; i < 6; i++) {
            HEADLESS_AddMs(0x30000000u);
            gui.buttons = 0;
            BUTTON_Handler();
            gui.buttons = spare_bit;
            BUTTON_Handler();
            gui.buttons = 0;
            BUTTON_Handler();
        }
    }

    // Holds `button` for `ms`, scanning every 5 ms as the main loop does,
    // then releases it.
    static void hold(unsigned button, u32 ms)
    {
        gui.buttons = CHAN_ButtonMask(button);
        for (u32 t = 0; t < ms; t += 5) {
            BUTTON_Handler();
            HEADLESS_AddMs(5);
        }
        gui.buttons = 0;
        BUTTON_Handler();
        HEADLESS_AddMs(5);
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
}

// Through the button module: a held button repeats every 100 ms after
// 500 ms, and the trim stops that repeat at the centre and at the ends.
TEST_F(MixerTrims, HoldingStopsAtTheCentreAndAtTheEnds)
{
    settle_buttons();
    MIXER_RegisterTrimButtons();
    Model.trims[0].value[0] = 3;
    hold(BUT_TRIM_RH_NEG, 1000);  // press: 2; first repeat: 2 - 9 crosses to 0
    EXPECT_EQ(value(), 0) << "repeats stopped at the centre";
    hold(BUT_TRIM_RH_NEG, 100);
    EXPECT_EQ(value(), -1) << "a new press moves on";

    Model.trims[0].value[0] = 95;
    HEADLESS_AddMs(1000);
    clear_beeps();
    hold(BUT_TRIM_RH_POS, 1000);  // press: 96; first repeat: 105 held at 100
    EXPECT_EQ(value(), 100);
    // Further repeats at the end would beep again (2000 Hz, every 200 ms).
    EXPECT_EQ(beeps(), (std::vector<TrimBeep>{{1300, 50, 100}, {2000, 50, 100}}));

    Model.trims[0].value[0] = -50;
    hold(BUT_TRIM_RH_NEG, 800);  // press -51, repeats at 505, 605, 705: -78
    EXPECT_EQ(value(), -78) << "away from the ends the repeat goes on";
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

TEST_F(MixerTrims, RegisteredButtonsReachEveryTrim)
{
    settle_buttons();
    Model.trims[1].src = SRC_ELE;
    Model.trims[1].pos = BUT_TRIM_LV_POS;
    Model.trims[1].neg = BUT_TRIM_LV_NEG;
    Model.trims[1].step = 1;
    Model.trims[2].src = SRC_THR;
    Model.trims[2].pos = 200;  // a damaged file: no such button
    Model.trims[2].step = 1;
    MIXER_RegisterTrimButtons();
    hold(BUT_TRIM_LV_POS, 50);
    hold(BUT_TRIM_LV_POS, 50);
    hold(BUT_TRIM_RH_NEG, 50);
    hold(BUT_TRIM_RV_POS, 50);  // registered by no trim
    EXPECT_EQ(Model.trims[1].value[0], 2);
    EXPECT_EQ(Model.trims[0].value[0], -1);
    EXPECT_EQ(Model.trims[2].value[0], 0);
}

TEST_F(MixerTrims, UnassignedButtonsTouchNoTrim)
{
    Model.trims[0].value[0] = 5;
    EXPECT_EQ(press(BUT_ENTER), 1u);
    EXPECT_EQ(value(), 5);
}
