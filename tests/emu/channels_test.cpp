// The target's raw inputs as the mixer reads them from the panel.
#include <gtest/gtest.h>
#include <string>

#include "emu/panel_fixture.h"
#include "target.h"

namespace {

// "+" for +10000, "-" for -10000: the readings of inputs first..first+n-1.
std::string readings(int first, int n)
{
    std::string s;
    for (int ch = first; ch < first + n; ch++) {
        // A reading that is neither end becomes '?', so a half-way value shows up in the failure
        // text instead of passing as one of the positions.
        s16 v = CHAN_ReadInput(ch);
        s += v == 10000 ? '+' : v == -10000 ? '-' : '?';
    }
    return s;
}

class TargetInputs : public PanelTest {};

TEST_F(TargetInputs, EachStickReadsOnlyItsOwnAxis)
{
    struct { int channel; int Gui::*step; } sticks[] = {
        {1, &Gui::aileron}, {2, &Gui::elevator}, {3, &Gui::throttle}, {4, &Gui::rudder},
    };
    // Steps run from 0 to 10 with 5 as the centre, 2000 per step: step 3 reads (3 - 5) * 2000 =
    // -4000.
    struct { int step; s16 value; } scale[] = {{0, -10000}, {3, -4000}, {5, 0}, {10, 10000}};
    for (auto& stick : sticks) {
        for (auto& s : scale) {
            // Centring the four sticks first makes the others read 0, so an input wired to the
            // wrong stick shows up.
            gui.aileron = gui.elevator = gui.throttle = gui.rudder = 5;
            gui.*stick.step = s.step;
            for (int ch = 1; ch <= 4; ch++) {
                s16 want = ch == stick.channel ? s.value : 0;
                EXPECT_EQ(CHAN_ReadInput(ch), want)
                    << "input " << ch << " with input " << stick.channel << " at step " << s.step;
            }
        }
    }
}

TEST_F(TargetInputs, HoldUsesParityAndFmodeThreePositions)
{
    // Even counts read "+-" and odd ones "-+"; 5 checks that higher counts follow the same rule.
    struct { int rud_dr; const char* hold; } holds[] = {
        {0, "+-"}, {1, "-+"}, {2, "+-"}, {5, "-+"},
    };
    for (auto& h : holds) {
        gui.rud_dr = h.rud_dr;
        EXPECT_EQ(readings(5, 2), h.hold) << "rud_dr " << h.rud_dr;
    }
    // The count is taken modulo 3, but there are two inputs to show it on: remainder 0 gives "+-",
    // while 1 and 2 both give "-+".
    struct { int gear; const char* fmod; } fmods[] = {
        {0, "+-"}, {1, "-+"}, {2, "-+"}, {3, "+-"}, {4, "-+"},
    };
    for (auto& f : fmods) {
        gui.gear = f.gear;
        EXPECT_EQ(readings(7, 2), f.fmod) << "gear " << f.gear;
    }
}

TEST_F(TargetInputs, ExtraSwitchesFollowTheHardwareSetting)
{
    // SWA reads ele_dr and SWB ail_dr; the two differ so a swap shows.
    struct { const char* cfg; int ele_dr; int ail_dr; const char* swa; const char* swb; } cases[] = {
        {"", 0, 1, "---", "---"},
        {"", 2, 4, "---", "---"},
        {"none", 1, 0, "---", "---"},
        {"2x2", 0, 1, "+--", "-+-"},
        {"2x2", 1, 2, "-+-", "+--"},
        {"2x2", 5, 4, "-+-", "+--"},
        {"3x1", 0, 1, "+--", "---"},
        {"3x1", 1, 0, "-+-", "---"},
        {"3x1", 5, 0, "--+", "---"},
        {"3x2", 0, 1, "+--", "-+-"},
        {"3x2", 2, 3, "--+", "+--"},
        {"3x2", 4, 5, "-+-", "--+"},
    };
    for (auto& c : cases) {
        CHAN_SetSwitchCfg(c.cfg);
        gui.ele_dr = c.ele_dr;
        gui.ail_dr = c.ail_dr;
        EXPECT_EQ(readings(9, 3), c.swa) << "\"" << c.cfg << "\" ele_dr " << c.ele_dr;
        EXPECT_EQ(readings(12, 3), c.swb) << "\"" << c.cfg << "\" ail_dr " << c.ail_dr;
    }
}

TEST_F(TargetInputs, SwitchSettingWords)
{
    // Bit n of the mask stands for input n. 0x7E00 covers inputs 9 to 14, 0x7000 covers 12 to 14,
    // and 0x4800 covers 11 and 14, the third positions. Words match exactly, so "3X2" and "2x3"
    // count as no switches.
    struct { const char* cfg; u32 ignore_src; } cases[] = {
        {"3x2", 0}, {"2x2", 0x4800}, {"3x1", 0x7000}, {"", 0x7E00}, {"3X2", 0x7E00}, {"2x3", 0x7E00},
    };
    for (auto& c : cases) {
        // A non-zero start value proves that the mask is replaced, not added to.
        Transmitter.ignore_src = 0x1234;
        CHAN_SetSwitchCfg(c.cfg);
        EXPECT_EQ(Transmitter.ignore_src, c.ignore_src) << "\"" << c.cfg << "\"";
    }
}

TEST_F(TargetInputs, OtherNumbersReadZeroAndRawEqualsValue)
{
    // With the sticks at full travel, a number wrongly mapped to one of them could not read 0 by
    // chance.
    gui.aileron = gui.elevator = gui.throttle = gui.rudder = 10;
    for (int ch : {-1, 0, 15, 16, 255})
        EXPECT_EQ(CHAN_ReadInput(ch), 0) << "input " << ch;
    CHAN_SetSwitchCfg("3x2");
    gui.throttle = 2;
    gui.ele_dr = 1;
    for (int ch = 0; ch <= 15; ch++)
        EXPECT_EQ(CHAN_ReadRawInput(ch), CHAN_ReadInput(ch)) << "input " << ch;
}

// The calibration page reads the raw form; an exact value is both.
TEST_F(TargetInputs, ExactValueIsTheRawReadingToo)
{
    for (int ch = 1; ch <= 14; ch++) {
        // The formula gives every input its own value, -4889 for input 1 up to -3446 for input 14,
        // and none of them is a value a stick step could produce.
        ASSERT_TRUE(EMU_SetInput(ch, (s16)(ch * 111 - 5000))) << "input " << ch;
        EXPECT_EQ(CHAN_ReadInput(ch), ch * 111 - 5000) << "input " << ch;
        EXPECT_EQ(CHAN_ReadRawInput(ch), ch * 111 - 5000) << "input " << ch;
    }
    static struct Gui before;
    // A byte copy takes the padding along, so memcmp can show that a refused call left the whole
    // panel as it was.
    memcpy(&before, &gui, sizeof(gui));
    struct { int input; s16 value; } refused[] = {{0, 0}, {15, 0}, {-1, 0}, {3, 10001}, {3, -10001}};
    for (auto& r : refused) {
        EXPECT_FALSE(EMU_SetInput(r.input, r.value)) << "input " << r.input << " value " << r.value;
        EXPECT_EQ(memcmp(&gui, &before, sizeof(gui)), 0) << "input " << r.input << " value " << r.value;
    }
}

// Start-up places the sticks once, on a panel that is complete.
TEST_F(TargetInputs, SticksArePlacedOnceOnACompletePanel)
{
    Transmitter.mode = MODE_2;
    // gui.init is still 0, so this call must leave the sticks alone: step 0 reads -10000.
    CHAN_PlaceSticks();
    EXPECT_EQ(CHAN_ReadInput(1), -10000) << "placed before the panel was complete";
    gui.init = 1;
    CHAN_PlaceSticks();
    // Placing clears the flag, which is what makes the later call do nothing.
    EXPECT_EQ(gui.init, 0);
    EXPECT_EQ(CHAN_ReadInput(1), 0);
    EXPECT_EQ(CHAN_ReadInput(2), -10000);  // mode 2: the throttle stick starts low
    // Step 9 is off centre, so a second placement would visibly move it back to 5.
    gui.aileron = 9;
    CHAN_PlaceSticks();
    EXPECT_EQ(gui.aileron, 9) << "placed a second time";
}

}  // namespace
