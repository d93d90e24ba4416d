#pragma once
// The GUI tests' stage: the shipped theme and fonts, an empty object list
// on a cleared LCD, the GUI's navigation handler registered, and helpers
// that feed it button events either directly or through the button scan
// on the headless board's virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buttons.h"
#include "config/display.h"
#include "panel.h"
#include "gui/gui.h"
#include "headless.h"
#include "screen/frame.h"
#include "support/button_settle.h"
#include "screen/lcd_string.h"

namespace gui_test {

const u32 SCAN_MS = 5;

inline std::vector<guiObject_t*>& notified()
{
    static std::vector<guiObject_t*> list;
    return list;
}
inline void record_notify(guiObject_t* obj) { notified().push_back(obj); }

// A handler behind the GUI's (registered without priority, as the trim
// buttons are): it sees only the presses the GUI leaves.
struct Trailing {
    buttonAction_t action{};
    std::vector<std::pair<u32, unsigned>> seen;
};
inline unsigned record_trailing(u32 button, unsigned flags, void* data)
{
    ((Trailing*)data)->seen.push_back({button, flags});
    return 1;
}

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs_.ok()) << "no generated file system in the build folder";
        // Records of earlier tests are gone: drop the list without walking it.
        objHEAD = nullptr;
        objSELECTED = nullptr;
        GUI_SelectionNotify(nullptr);
        objTOUCHED = nullptr;
        objDIALOG = nullptr;
        notified().clear();
        LCD_SetFont(0);
        memset(FontNames, 0, sizeof(FontNames));
        CONFIG_ReadDisplay();
        settle();
        GUI_HandleButtons(1);
        BUTTON_RegisterCallback(&trailing_.action, NAVIGATION_BUTTONS,
                                BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS, record_trailing, &trailing_);
        LCD_Clear(0);
        GUI_DrawScreen();
    }
    void TearDown() override
    {
        gui.buttons = 0;
        BUTTON_Handler();
        BUTTON_UnregisterCallback(&trailing_.action);
        GUI_HandleButtons(0);
        GUI_RemoveAllObjects();
        GUI_SelectionNotify(nullptr);
        LCD_Clear(0);
    }

    void settle()
    {
        settle_buttons();
    }

    // One event straight into the GUI's navigation handler; 1 if consumed.
    unsigned send(unsigned button, unsigned flags)
    {
        return button_action.callback(CHAN_ButtonMask(button), flags, button_action.data);
    }
    unsigned press(unsigned button) { return send(button, BUTTON_PRESS); }
    unsigned release(unsigned button) { return send(button, BUTTON_RELEASE); }
    // Press and release; the result of the release.
    unsigned tap(unsigned button)
    {
        press(button);
        return release(button);
    }

    // Holds `button` for `ms` through the button scan, every 5 ms, then
    // lets it go.
    void hold(unsigned button, u32 ms)
    {
        gui.buttons = CHAN_ButtonMask(button);
        for (u32 t = 0; t < ms; t += SCAN_MS) {
            BUTTON_Handler();
            HEADLESS_AddMs(SCAN_MS);
        }
        gui.buttons = 0;
        BUTTON_Handler();
        HEADLESS_AddMs(SCAN_MS);
    }

    screen_test::FileSystemDir fs_;
    Trailing trailing_;
};

inline void expect_frame(const std::string& name) { screen_test::expect_frame(name, "tests/gui/golden"); }

}  // namespace gui_test
