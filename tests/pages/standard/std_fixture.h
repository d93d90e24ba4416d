#pragma once
// The standard-mode page tests' stage: the page fixture with the shipped
// standard heli ("Heli std", model 2) loaded, pages opened as the model
// menu opens them, and readers for what the selected object shows.
#include <cstdint>
#include <string>

#include "config/model.h"
#include "inputs.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "pages/page_fixture.h"
#include "panel.h"

namespace std_test {

class StdPageTest : public page_test::PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        gui.exact = 0;
        ASSERT_EQ(CONFIG_ReadModel(2), 1);
        ASSERT_EQ(Model.mixer_mode, MIXER_STANDARD) << "model 2 is no longer the standard heli";
        // Sticks centred, every switch in position 0, and the mixer's
        // working values computed from them: what earlier tests left
        // must not show in a graph's point.
        for (int i = INP_AILERON; i <= INP_RUDDER; i++)
            input(i, 0);
        for (int sw : {INP_HOLD0, INP_FMOD0})
            switch_pos(sw, 0);
        MIXER_CalcChannels();
    }

    void TearDown() override
    {
        gui.exact = 0;
        PageTest::TearDown();
    }

    // Holds raw input `input` (INP_AILERON ..) at `value`.
    static void input(int input, s16 value) { ASSERT_TRUE(EMU_SetInput(input, value)); }
    // The two-position switch whose position 0 is `first`, in `pos`.
    static void switch_pos(int first, int pos)
    {
        input(first, pos == 0 ? 10000 : -10000);
        input(first + 1, pos == 1 ? 10000 : -10000);
    }

    // The page, opened as its menu row does.
    void open(enum PageID id)
    {
        start();
        PAGE_ChangeByID(id, -1);
        run(100);
    }

    // One computation of the channels from the inputs as they stand.
    static s16 channel(int ch)
    {
        MIXER_CalcChannels();
        return Channels[ch];
    }

    // What a text select shows (asked as a draw asks, changing nothing).
    static std::string shown(guiObject_t* obj)
    {
        if (!obj || obj->Type != TextSelect)
            return "";
        guiTextSelect_t* sel = (guiTextSelect_t*)obj;
        return sel->ValueCB(obj, 0, sel->cb_data);
    }
    static std::string shown() { return shown(GUI_GetSelected()); }
    // The text of a label.
    static std::string text(guiLabel_t* label)
    {
        return label->strCallback ? label->strCallback(&label->header, label->cb_data)
                                  : (const char*)label->cb_data;
    }
    // Every label's text on screen, in list order (children of a
    // scrollable area included).
    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        collect(objHEAD, out);
        return out;
    }

  private:
    static void collect(guiObject_t* obj, std::vector<std::string>& out)
    {
        for (; obj; obj = obj->next) {
            if (obj->flags & OBJ_HIDDEN)
                continue;
            if (obj->Type == Label)
                out.push_back(text((guiLabel_t*)obj));
            else if (obj->Type == Scrollable)
                collect(GUI_ScrollableChildren(obj), out);
        }
    }
};

inline void expect_frame(const std::string& name) { screen_test::expect_frame(name, "tests/pages/standard/golden"); }

}  // namespace std_test
