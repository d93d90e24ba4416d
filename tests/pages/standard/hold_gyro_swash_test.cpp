// Throttle hold, Gyro sense and Swash on the shipped heli.
#include "pages/standard/std_fixture.h"

#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/standard/standard.h"

namespace {

using std_test::StdPageTest;

// Edits the shipped heli's throttle hold, gyro and swash settings through key taps, then compares
// what the page shows with what the model holds and, for several edits, with the channel computed
// from it. The base fixture reads model 2, centres the sticks and puts the switches in position 0,
// so literals such as a hold value of -100 or a gain of 40 come from that model. Taps act on
// whichever row is selected, so their order matters: Up and Down choose the row, Left and Right
// change it. Some tests write the model directly to reach a limit or an inconsistent state.
class HoldGyroSwash : public StdPageTest {};

TEST_F(HoldGyroSwash, ThrottleHoldOnHoldsTheThrottleAtItsSafeValue)
{
    struct Limit& l = Model.limits[mapped_std_channels.throttle];
    // The hold is stored as position 0 of its switch, inverted, so it applies when the switch has
    // left that position. This is why position 1 holds the throttle further down and position 0
    // frees it.
    ASSERT_EQ(l.safetysw, INP_HOLD0 | MIXER_SRC_INVERT);
    open(PAGEID_THROHOLD);
    EXPECT_EQ(header(), "Throttle hold");
    std_test::expect_frame("throttle_hold");
    struct stdthold_objs* objs = &gui_objs.u.stdthold;

    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "Off");
    EXPECT_EQ(l.safetysw, 0);
    EXPECT_EQ(shown(&objs->pos.header), "Off");
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&objs->pos.header));
    tap(BUT_DOWN);
    // With hold off the position row is disabled, so this Right must not reach the stored value.
    tap(BUT_RIGHT);
    EXPECT_EQ(l.safetyval, -100) << "the hold position changed while hold was off";
    std_test::expect_frame("throttle_hold_off");

    // On again with a safe value of 0: the throttle goes below its travel.
    l.safetyval = 0;
    tap(BUT_UP);
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "On");
    EXPECT_EQ(l.safetysw, INP_HOLD0 | MIXER_SRC_INVERT);
    EXPECT_EQ(l.safetyval, -110);
    tap(BUT_DOWN);
    EXPECT_EQ(shown(), "-110");
    // A held press moves the value by 5 here, from -110 to -105.
    long_press(BUT_RIGHT);
    EXPECT_EQ(l.safetyval, -105);

    // The channel: held with the hold switch on, free with it off.
    input(INP_THROTTLE, 10000);
    switch_pos(INP_HOLD0, 1);
    // The channel carries 100 units per percent, so -105 gives -10500. The stick is at its full
    // 10000, which shows that the hold overrides it.
    EXPECT_EQ(channel(mapped_std_channels.throttle), -10500);
    switch_pos(INP_HOLD0, 0);
    EXPECT_EQ(channel(mapped_std_channels.throttle), 10000);

    // Ends of the range.
    l.safetyval = 198;
    // A step of 5 from 198 would give 203; the value has to stop at 200.
    long_press(BUT_RIGHT);
    EXPECT_EQ(l.safetyval, 200);
}

TEST_F(HoldGyroSwash, GyroValuesSetTheGainOfEachPosition)
{
    open(PAGEID_GYROSENSE);
    EXPECT_EQ(header(), "Gyro sense");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Gyro sense", "Channel", "Value 0", "Value 1"}));
    std_test::expect_frame("gyro_sense");
    EXPECT_EQ(shown(), "GEAR/Ch5");
    tap(BUT_DOWN);
    // The text is 50 plus half the scalar: 40 reads 70%, and 44 reads 72%.
    EXPECT_EQ(shown(), "70%");  // scalar 40
    long_press(BUT_RIGHT);
    EXPECT_EQ(shown(), "72%");
    struct Mixer m[3];
    // The array has room for three so that a surplus mixer would show up in the count.
    ASSERT_EQ(MIXER_GetMixers(GYROOUTPUT_GEAR, m, 3), 2);
    EXPECT_EQ(m[0].scalar, 44);
    EXPECT_EQ(channel(GYROOUTPUT_GEAR), 4400);
    tap(BUT_DOWN);
    // A tap changes the scalar by 2, so three of them take the second gain from 20 to 14.
    taps(BUT_LEFT, 3);
    MIXER_GetMixers(GYROOUTPUT_GEAR, m, 3);
    EXPECT_EQ(m[1].scalar, 14);
    // Position 1 brings in the second mixer, and the channel follows its scalar: 14 gives 1400.
    switch_pos(INP_FMOD0, 1);
    EXPECT_EQ(channel(GYROOUTPUT_GEAR), 1400);
}

TEST_F(HoldGyroSwash, GyroChannelMovesTheGainsToChannel7AndBack)
{
    open(PAGEID_GYROSENSE);
    // Kept as the reference for the move: the second gain must arrive on the new channel with its
    // switch and scalar intact.
    struct Mixer before[3];
    ASSERT_EQ(MIXER_GetMixers(GYROOUTPUT_GEAR, before, 3), 2);
    tap(BUT_RIGHT);
    EXPECT_EQ(shown(), "AUX2/Ch7");
    struct Mixer m[3];
    EXPECT_EQ(MIXER_GetMixers(GYROOUTPUT_GEAR, m, 3), 0) << "Ch5 still carries gyro mixers";
    ASSERT_EQ(MIXER_GetMixers(GYROOUTPUT_AUX2, m, 3), 2);
    EXPECT_EQ(m[1].sw, before[1].sw);
    EXPECT_EQ(m[1].scalar, before[1].scalar);
    EXPECT_EQ(MIXER_GetTemplate(GYROOUTPUT_AUX2), MIXERTEMPLATE_EXPO_DR);
    EXPECT_EQ(MIXER_GetTemplate(GYROOUTPUT_GEAR), MIXERTEMPLATE_NONE);
    // The switch is still in position 0, so the first gain applies: 40 gives 4000.
    EXPECT_EQ(channel(GYROOUTPUT_AUX2), 4000);
    EXPECT_FALSE(MIXER_EditInProgress());

    // The page opens on the channel chosen; its values edit Ch7.
    tap(BUT_EXIT);
    PAGE_ChangeByID(PAGEID_GYROSENSE, -1);
    run(100);
    EXPECT_EQ(shown(), "AUX2/Ch7");
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    MIXER_GetMixers(GYROOUTPUT_AUX2, m, 3);
    EXPECT_EQ(m[0].scalar, 42);
    tap(BUT_UP);
    tap(BUT_LEFT);
    EXPECT_EQ(shown(), "GEAR/Ch5");
    EXPECT_EQ(MIXER_GetMixers(GYROOUTPUT_AUX2, m, 3), 0);
    // Going back must empty Ch7 as well as fill Ch5, or two channels would carry the gyro gains.
    EXPECT_EQ(MIXER_GetMixers(GYROOUTPUT_GEAR, m, 3), 2);
}

TEST_F(HoldGyroSwash, GyroMixersNotMatchingTheirSwitchShowOnlyTheMessage)
{
    struct Mixer m[3];
    ASSERT_EQ(MIXER_GetMixers(GYROOUTPUT_GEAR, m, 3), 2);
    // Writing back one mixer of the two leaves a switch position without its gain.
    ASSERT_EQ(MIXER_SetMixers(m, 1), 1);
    // Copied after the mixers are cut down, so the comparison covers just what opening the page
    // and pressing keys do.
    const struct Model before = Model;
    open(PAGEID_GYROSENSE);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Invalid model ini!"}));
    for (unsigned b : {BUT_LEFT, BUT_RIGHT, BUT_ENTER, BUT_DOWN})
        tap(b);
    EXPECT_EQ(memcmp(&before, &Model, sizeof(Model)), 0);
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
}

TEST_F(HoldGyroSwash, SwashMixesKeepTheirSignInTheInvertBits)
{
    open(PAGEID_SWASH);
    EXPECT_EQ(header(), "SwashType");
    std_test::expect_frame("swash");
    EXPECT_EQ(shown(), "3Servo 120");
    // Row order and storage order differ: ELE is row 0 but index 1, AIL is row 1 but index 0. The
    // invert bits follow the rows.
    const struct {
        int row;  // 0 ELE, 1 AIL, 2 PIT
        int index;
        u8 bit;
    } rows[] = {{0, 1, 0x01}, {1, 0, 0x02}, {2, 2, 0x04}};
    struct stdswash_objs* objs = &gui_objs.u.stdswash;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Model.swashmix[r.index] = 3;
        GUI_SetSelected(&objs->mix[r.row].header);
        long_press(BUT_LEFT);  // 3 -> -2
        EXPECT_EQ(shown(), "-2");
        // Size and sign are stored apart: -2 is kept as 2 with the row's invert bit set.
        EXPECT_EQ(Model.swashmix[r.index], 2);
        EXPECT_EQ(Model.swash_invert, r.bit);
        // Steps from -2 through -1 and 0 to 1, so the bit must be cleared on the way to the
        // positive side.
        taps(BUT_RIGHT, 3);
        EXPECT_EQ(shown(), "1");
        EXPECT_EQ(Model.swash_invert, 0);
        EXPECT_EQ(Model.swashmix[r.index], 1);
    }
    // A reversed mix shows negative when the page opens.
    Model.swashmix[1] = 40;
    Model.swash_invert = 0x01;
    PAGE_ChangeByID(PAGEID_SWASH, -1);
    run(100);
    EXPECT_EQ(shown(&objs->mix[0].header), "-40");
}

TEST_F(HoldGyroSwash, SwashTypeChangesTheServosAndOneServoHasNoMixes)
{
    open(PAGEID_SWASH);
    struct stdswash_objs* objs = &gui_objs.u.stdswash;
    const char* names[] = {"1Servo", "3Servo 120", "3Servo 120x", "3Servo 140", "3Servo 90"};
    // The model starts on the second type: one Left reaches 1Servo, and the next must stay there.
    taps(BUT_LEFT, 2);
    for (int t = 0; t < 5; t++) {
        EXPECT_EQ(shown(), names[t]);
        EXPECT_EQ(Model.swash_type, t);
        EXPECT_EQ(GUI_IsTextSelectEnabled(&objs->mix[0].header), t != 0);
        tap(BUT_RIGHT);
    }
    // Left stops at the first type, so four taps reach 1Servo from wherever the loop's last Right
    // ended.
    taps(BUT_LEFT, 4);
    std_test::expect_frame("swash_1servo");
    EXPECT_EQ(shown(&objs->mix[1].header), "None");
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.swashmix[1], 60) << "a mix changed under a one-servo swash";

    // The servos follow the type: elevator stick up moves Ch1 and Ch2
    // (both from the swash) apart under 120 and not at all under 1Servo.
    input(INP_ELEVATOR, 10000);
    const s16 one_servo = channel(0);
    Model.swash_type = SWASH_TYPE_120;
    // The stick has not moved between the two readings, so a difference in Ch1 can come only from
    // the swash type.
    EXPECT_NE(channel(0), one_servo);
}

}  // namespace
