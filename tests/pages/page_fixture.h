#pragma once
// The page tests' stage: the shipped theme and fonts, a model and
// transmitter record of the test's choosing, the GUI's and the page
// framework's button handlers registered as start-up leaves them, and a
// main loop run on the headless board's virtual clock: the button scan
// every 5 ms, the page event and the screen refresh every 100 ms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autodimmer.h"
#include "buttons.h"
#include "config/display.h"
#include "config/model.h"
#include "config/tx.h"
#include "panel.h"
#include "gui/gui.h"
#include "headless.h"
#include "pages/128x64x1/pages.h"
#include "screen/frame.h"
#include "support/button_settle.h"
#include "screen/lcd_string.h"

namespace page_test {

const u32 SCAN_MS = 5;

class PageTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs_.ok()) << "no generated file system in the build folder";
        saved_tx_ = Transmitter;
        saved_model_ = Model;
        // Records of earlier tests are gone: drop the list without walking it.
        objHEAD = nullptr;
        objSELECTED = nullptr;
        objTOUCHED = nullptr;
        objDIALOG = nullptr;
        GUI_SelectionNotify(nullptr);
        LCD_SetFont(0);
        memset(FontNames, 0, sizeof(FontNames));
        CONFIG_ReadDisplay();
        memset(&Transmitter, 0, sizeof(Transmitter));
        memset(&Model, 0, sizeof(Model));
        strcpy(Model.name, "Glider 3");
        settle();
        GUI_HandleButtons(1);
        LCD_Clear(0);
    }
    void TearDown() override
    {
        gui.buttons = 0;
        BUTTON_Handler();
        PAGE_Release();
        GUI_HandleButtons(0);
        GUI_SelectionNotify(nullptr);
        LCD_Clear(0);
        Transmitter = saved_tx_;
        Model = saved_model_;
    }

    // Start-up's part: the splash page, then the first full drawing.
    void start()
    {
        PAGE_Init();
        GUI_DrawScreen();
    }
    // Straight to the main page, past the splash.
    void start_on_main()
    {
        start();
        PAGE_ChangeByID(PAGEID_MAIN, 0);
        run(100);
    }

    void settle()
    {
        settle_buttons();
        ticks_ = 0;
    }

    // `ms` of main loop with `buttons` held.
    void run(u32 ms, u32 buttons = 0)
    {
        gui.buttons = buttons;
        for (u32 t = 0; t < ms; t += SCAN_MS) {
            BUTTON_Handler();
            if (++ticks_ % (100 / SCAN_MS) == 0) {
                PAGE_Event();
                AUTODIMMER_Update();
                GUI_RefreshScreen();
            }
            HEADLESS_AddMs(SCAN_MS);
        }
    }
    void tap(unsigned button)
    {
        run(50, CHAN_ButtonMask(button));
        run(100);
    }
    void taps(unsigned button, int count)
    {
        for (int i = 0; i < count; i++)
            tap(button);
    }
    // Held long enough for the first long press only.
    void long_press(unsigned button)
    {
        run(550, CHAN_ButtonMask(button));
        run(100);
    }

    // The rows of the menu shown, read by stepping Down through all of
    // them from the first; leaves the first row selected.
    std::vector<std::string> menu_rows()
    {
        std::vector<std::string> rows;
        std::string first = selected();
        if (first.empty())
            return rows;
        rows.push_back(first);
        for (int i = 0; i < 40; i++) {
            tap(BUT_DOWN);
            if (selected() == first)
                return rows;
            rows.push_back(selected());
        }
        ADD_FAILURE() << "the selection never came back to " << first;
        return rows;
    }

    // The text of the page's header, or "" without one.
    static std::string header()
    {
        guiObject_t* obj = objHEAD;
        if (!obj || obj->Type != Label || obj->box.y != 0 || ((guiLabel_t*)obj)->desc.style != LABEL_UNDERLINE)
            return "";
        return (const char*)((guiLabel_t*)obj)->cb_data;
    }
    // The text of the selected label, or "" when no label is selected.
    static std::string selected()
    {
        guiObject_t* obj = GUI_GetSelected();
        if (!obj || obj->Type != Label)
            return "";
        guiLabel_t* label = (guiLabel_t*)obj;
        return label->strCallback ? label->strCallback(obj, label->cb_data) : (const char*)label->cb_data;
    }

    screen_test::FileSystemDir fs_;
    struct Transmitter saved_tx_;
    struct Model saved_model_;
    u32 ticks_ = 0;
};

inline void expect_frame(const std::string& name) { screen_test::expect_frame(name, "tests/pages/golden"); }

}  // namespace page_test
