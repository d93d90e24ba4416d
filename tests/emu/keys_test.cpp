// The keyboard as the transmitter's panel.
#include <gtest/gtest.h>

#include <string>

#include "buttons.h"
#include "emu/panel_fixture.h"
#include "keys.h"
#include "target.h"

namespace {

class Keys : public PanelTest {
protected:
    // A plain letter key as the window reports it: text and key code agree.
    static void press(char c, int times = 1)
    {
        // Every round is a full key-down and key-up without Shift, so a count of presses equals a
        // count of steps and no key is left held.
        for (int i = 0; i < times; i++) {
            EMU_KeyDown(c, c, 0);
            EMU_KeyUp(c, c, 0);
        }
    }
    // Turns a button number into the bit ScanButtons reports for it, so expected values can be
    // combined with |.
    static u32 mask(int button) { return CHAN_ButtonMask(button); }
};

TEST_F(Keys, ThrottleStopsAtBothEnds)
{
    // Ten presses take the throttle from step 0 to step 10; the eleventh has to be dropped, not
    // wrapped round.
    press('e', 11);
    EXPECT_EQ(CHAN_ReadInput(3), 10000);
    press('e');
    EXPECT_EQ(CHAN_ReadInput(3), 10000);
    EXPECT_EQ(gui.throttle, 10);

    // Back to step 0, the low end, where one press down must change nothing.
    memset(&gui, 0, sizeof(gui));
    press('d');
    EXPECT_EQ(CHAN_ReadInput(3), -10000);
    EXPECT_EQ(gui.throttle, 0);
}

TEST_F(Keys, StickKeysMoveTheirInputOneStep)
{
    struct { char up; char down; int channel; } sticks[] = {
        {'r', 'f', 1}, {'q', 'a', 2}, {'e', 'd', 3}, {'w', 's', 4},
    };
    for (auto& s : sticks) {
        set_stick_positions();
        // Depending on the mode, placing the sticks can leave one of these two low. Both are
        // centred so that the four inputs start from 0.
        gui.throttle = gui.elevator = 5;
        press(s.up);
        for (int ch = 1; ch <= 4; ch++)
            EXPECT_EQ(CHAN_ReadInput(ch), ch == s.channel ? 2000 : 0) << "'" << s.up << "' input " << ch;
        // Two steps down from one above centre end one below it, 6 to 4, which reads -2000.
        press(s.down, 2);
        EXPECT_EQ(CHAN_ReadInput(s.channel), -2000) << "'" << s.down << "'";
        // The same letters with Shift are trim buttons, so plain ones must leave the button bits
        // empty.
        EXPECT_EQ(gui.buttons, 0u);
    }
}

TEST_F(Keys, SwitchKeysCountModuloSix)
{
    // Six is a multiple of both 2 and 3, so the wrap from 5 to 0 keeps two-position and
    // three-position switches in step.
    struct { char key; int Gui::*counter; } switches[] = {
        {'x', &Gui::rud_dr}, {'z', &Gui::gear}, {'c', &Gui::ele_dr}, {'v', &Gui::ail_dr},
    };
    for (auto& s : switches) {
        press(s.key);
        EXPECT_EQ(gui.*s.counter, 1) << "'" << s.key << "'";
        // Five more presses after the first make six and bring the counter back to 0.
        press(s.key, 5);
        EXPECT_EQ(gui.*s.counter, 0) << "'" << s.key << "' after six presses";
        press(s.key, 4);
        EXPECT_EQ(gui.*s.counter, 4) << "'" << s.key << "'";
    }
    EXPECT_EQ(gui.ele_dr, 4);  // each key moved only its own counter
}

TEST_F(Keys, SwitchKeysWalkTheConfiguredPositions)
{
    CHAN_SetSwitchCfg("3x2");
    // The positions expected after each press. The third press makes the counter 3, and 3 % 3 is
    // position 0 again.
    const int walk[] = {1, 2, 0};
    for (int want : walk) {
        press('c');
        for (int pos = 0; pos < 3; pos++)
            EXPECT_EQ(CHAN_ReadInput(9 + pos), pos == want ? 10000 : -10000)
                << "SWA" << pos << " after ele_dr " << gui.ele_dr;
    }

    // The counter carries on from 3 under the new setting, so these presses give 4, 5 and, after
    // the wrap, 0. The expected position is therefore taken from its parity, not from i.
    CHAN_SetSwitchCfg("2x2");
    for (int i = 0; i < 3; i++) {
        press('c');
        bool odd = gui.ele_dr % 2;
        EXPECT_EQ(CHAN_ReadInput(9), odd ? -10000 : 10000) << "ele_dr " << gui.ele_dr;
        EXPECT_EQ(CHAN_ReadInput(10), odd ? 10000 : -10000) << "ele_dr " << gui.ele_dr;
        EXPECT_EQ(CHAN_ReadInput(11), -10000) << "ele_dr " << gui.ele_dr;
    }
}

TEST_F(Keys, ButtonKeysHoldTheirBitUntilKeyUp)
{
    // Trim letters come with upper-case text but a lower-case key code, and the arrows with no
    // text at all, so both fields have to be looked at.
    struct { int text; int keycode; int shift; int button; } keys[] = {
        {'A', 'a', 1, BUT_TRIM_LV_NEG}, {'Q', 'q', 1, BUT_TRIM_LV_POS},
        {'D', 'd', 1, BUT_TRIM_RV_NEG}, {'E', 'e', 1, BUT_TRIM_RV_POS},
        {'S', 's', 1, BUT_TRIM_LH_NEG}, {'W', 'w', 1, BUT_TRIM_LH_POS},
        {'F', 'f', 1, BUT_TRIM_RH_NEG}, {'R', 'r', 1, BUT_TRIM_RH_POS},
        {0, KEY_LEFT, 0, BUT_LEFT},     {0, KEY_RIGHT, 0, BUT_RIGHT},
        {0, KEY_DOWN, 0, BUT_DOWN},     {0, KEY_UP, 0, BUT_UP},
        {13, 0xff0d, 0, BUT_ENTER},     {27, KEY_ESCAPE, 0, BUT_EXIT},
        {0, KEY_LEFT, 1, BUT_LEFT},     // Shift leaves other keys alone
    };
    for (auto& k : keys) {
        EMU_KeyDown(k.text, k.keycode, k.shift);
        // Compares the whole result, so a key that also sets a second button fails.
        EXPECT_EQ(ScanButtons(), mask(k.button)) << "button " << k.button;
        EMU_KeyUp(k.text, k.keycode, k.shift);
        EXPECT_EQ(ScanButtons(), 0u) << "button " << k.button << " after key-up";
    }
    // The trim letters are also the stick keys. A Shift press that moved a stick up as well would
    // show here.
    EXPECT_EQ(gui.throttle, 0);
    EXPECT_EQ(gui.elevator, 0);
    EXPECT_EQ(gui.rudder, 0);
    EXPECT_EQ(gui.aileron, 0);
}

// A tap that ends before the next scan is still seen by that scan, once.
TEST_F(Keys, ATapBetweenScansIsSeenOnce)
{
    // Uses up any press remembered from before, so that the next scan reports just the tap below.
    ScanButtons();
    EMU_KeyDown(13, 0xff0d, 0);
    EMU_KeyUp(13, 0xff0d, 0);
    EXPECT_EQ(ScanButtons(), mask(BUT_ENTER));
    // The scan above consumed the remembered tap; reporting it again would turn one tap into two.
    EXPECT_EQ(ScanButtons(), 0u);
    // A key still held after a tap of another shows both, then only itself.
    EMU_KeyDown(0, KEY_LEFT, 0);
    EMU_KeyDown(0, KEY_UP, 0);
    EMU_KeyUp(0, KEY_UP, 0);
    // Up is already released but has not been scanned yet, so it is reported together with the
    // held Left. The next scan drops it and keeps Left, whose key is still down.
    EXPECT_EQ(ScanButtons(), mask(BUT_LEFT) | mask(BUT_UP));
    EXPECT_EQ(ScanButtons(), mask(BUT_LEFT));
    EMU_KeyUp(0, KEY_LEFT, 0);
    EXPECT_EQ(ScanButtons(), 0u);
}

TEST_F(Keys, ShiftEPressesTrimNotThrottle)
{
    // From the centre a stray throttle step either way would read 2000 or -2000 instead of 0.
    gui.throttle = 5;
    EMU_KeyDown('E', 'e', 1);
    EXPECT_EQ(ScanButtons(), mask(BUT_TRIM_RV_POS));
    EXPECT_EQ(CHAN_ReadInput(3), 0);
    // The key code alone finds it too when no text came with the key.
    EMU_KeyUp('E', 'e', 1);
    EMU_KeyDown(0, 'e', 1);
    EXPECT_EQ(ScanButtons(), mask(BUT_TRIM_RV_POS));
    EXPECT_EQ(gui.throttle, 5);
}

TEST_F(Keys, ButtonsCombineAndReleaseSeparately)
{
    EMU_KeyDown(13, 0xff0d, 0);
    EMU_KeyDown(0, KEY_UP, 0);
    EXPECT_EQ(ScanButtons(), mask(BUT_ENTER) | mask(BUT_UP));
    // Releasing one key must clear its own bit and leave the other button held.
    EMU_KeyUp(13, 0xff0d, 0);
    EXPECT_EQ(ScanButtons(), mask(BUT_UP));
}

TEST_F(Keys, TrimReleasedAfterShiftLetGoFirst)
{
    EMU_KeyDown('E', 'e', 1);
    EXPECT_EQ(ScanButtons(), mask(BUT_TRIM_RV_POS));
    // The release arrives as a plain 'e', which does not match the press. It still has to clear
    // the trim bit, or the trim would stay held with no key down.
    EMU_KeyUp('e', 'e', 0);  // Shift already up when e comes up
    EXPECT_EQ(ScanButtons(), 0u);
    EXPECT_EQ(gui.throttle, 0);
}

TEST_F(Keys, PowerKeysSwitchOffOthersIgnored)
{
    for (int text : {'\'', '\\'}) {
        // Cleared before each key, so the second one cannot pass on the flag the first one set.
        gui.powerdown = 0;
        EMU_KeyDown(text, text, 0);
        EXPECT_EQ(gui.powerdown, 1) << "'" << (char)text << "'";
    }

    // The loop above left powerdown set. The comparisons below need a panel that is zero
    // throughout, padding included.
    memset(&gui, 0, sizeof(gui));
    static const struct Gui untouched = {};  // static: padding is zero too
    struct { int text; int keycode; int shift; } ignored[] = {
        {'1', '1', 0}, {'O', 'o', 1}, {'<', ',', 1}, {0, 0xffe1, 0},  // Shift alone
        {0, 0xffbe, 0},                                               // F1
        {0xc3, 0, 0},                                                 // first UTF-8 byte
        {0, 0, 0},
    };
    for (auto& k : ignored) {
        EMU_KeyDown(k.text, k.keycode, k.shift);
        EMU_KeyUp(k.text, k.keycode, k.shift);
        EXPECT_EQ(memcmp(&gui, &untouched, sizeof(gui)), 0) << "text " << k.text << " key " << k.keycode;
    }
    // Letters of proportional controls and switches this target lacks.
    for (char c : std::string("olp;tgyhujikbnm,")) {
        // Compared after every letter, so the failure names the first key that changed anything.
        press(c);
        EXPECT_EQ(memcmp(&gui, &untouched, sizeof(gui)), 0) << "'" << c << "'";
    }
}

TEST_F(Keys, GetButtonIndexes)
{
    // Shift makes the case of a letter irrelevant: 'A' and 'a' both give 0 with it, while a plain
    // 'a' gives -1 for no button. Key 0 must give -1 as well, although the key map ends in a 0
    // entry. '{' is the character right after 'z', just beyond the letters.
    struct { int key; int shift; int index; } cases[] = {
        {'A', 0, 0}, {'a', 1, 0}, {'a', 0, -1}, {'R', 1, 7}, {'r', 1, 7},
        {KEY_LEFT, 0, 8}, {KEY_LEFT, 1, 8}, {13, 0, 12}, {KEY_ESCAPE, 0, 13},
        {0, 0, -1}, {0, 1, -1}, {'{', 1, -1}, {-1, 0, -1},
    };
    for (auto& c : cases)
        EXPECT_EQ(get_button(c.key, c.shift), c.index) << "key " << c.key << " shift " << c.shift;
    EXPECT_EQ(keymap[KEYMAP_SIZE - 1], 0);
}

TEST_F(Keys, StickPositionsPerMode)
{
    // Input 2 is the left vertical stick, input 3 the right vertical one.
    struct { int mode; s16 ail, ele, thr, rud; } modes[] = {
        {0, 0, 0, 0, 0},
        {MODE_1, 0, 0, -10000, 0},
        {MODE_2, 0, -10000, 0, 0},
        {MODE_3, 0, 0, -10000, 0},
        {MODE_4, 0, -10000, 0, 0},
    };
    for (auto& m : modes) {
        memset(&gui, 0, sizeof(gui));
        // An off-centre start shows that the throttle is really placed: even mode 0, which puts no
        // stick low, has to bring it back to the centre.
        gui.throttle = 9;
        Transmitter.mode = (enum Mode)m.mode;
        set_stick_positions();
        // After the zeroing the sticks stand at step 0, which reads -10000, so a 0 here means that
        // the stick was moved to its centre.
        EXPECT_EQ(CHAN_ReadInput(1), m.ail) << "mode " << m.mode;
        EXPECT_EQ(CHAN_ReadInput(2), m.ele) << "mode " << m.mode;
        EXPECT_EQ(CHAN_ReadInput(3), m.thr) << "mode " << m.mode;
        EXPECT_EQ(CHAN_ReadInput(4), m.rud) << "mode " << m.mode;
    }
}

}  // namespace
