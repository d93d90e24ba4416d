// A small settings screen built from the toolkit's widgets, driven by the
// navigation buttons through the button scan: what a pilot would see while
// moving through a page. Each step is a golden frame.
#include "gui_fixture.h"

#include "misc.h"

namespace gui_test {
namespace {

// The callbacks below get a null data pointer, so they keep their values at file scope, and SetUp
// resets them for the next test.
int volume = 5;
int beeps = 1;
int saved = 0;

const char* volume_text(guiObject_t*, int dir, void*)
{
    // The helper returns the value after the step, kept within 0 to 10: two Right presses take 5
    // to 7.
    volume = GUI_TextSelectHelper(volume, 0, 10, (s8)dir, 1, 5, nullptr);
    // The text is rewritten in tempstring on every call, so the returned pointer is good only
    // until something else writes there.
    tfp_sprintf(tempstring, "%d", volume);
    return tempstring;
}

const char* beeps_text(guiObject_t*, int dir, void*)
{
    beeps = GUI_TextSelectHelper(beeps, 0, 1, (s8)dir, 1, 1, nullptr);
    return beeps ? "On" : "Off";
}

// Counts presses instead of setting a flag, so a press reported twice would fail the test.
void save(guiObject_t*, const void*) { saved++; }

class DemoScreen : public GuiTest {
  protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        volume = 5;
        beeps = 1;
        saved = 0;
        GUI_CreateLabelBox(&title_, 0, 0, 128, 10, &Display.font[THEME_TITLE], nullptr, nullptr, "Sound");
        GUI_CreateLabelBox(&volume_label_, 2, 14, 60, 10, &Display.font[THEME_DEFAULT], nullptr, nullptr,
                           "Volume");
        GUI_CreateTextSelectPlate(&volume_sel_, 64, 14, 60, 12, &Display.font[THEME_TEXTSEL], nullptr,
                                  volume_text, nullptr);
        GUI_CreateLabelBox(&beeps_label_, 2, 30, 60, 10, &Display.font[THEME_DEFAULT], nullptr, nullptr,
                           "Key beeps");
        GUI_CreateTextSelectPlate(&beeps_sel_, 64, 30, 60, 12, &Display.font[THEME_TEXTSEL], nullptr,
                                  beeps_text, nullptr);
        GUI_CreateButtonPlateText(&save_, 44, 48, 40, 14, &Display.font[THEME_BUTTON], nullptr, 0xFFFF, save,
                                  "Save");
        GUI_DrawScreen();
    }

    // One button press and the picture it leaves. The 50 ms hold spans ten 5 ms scans plus one for
    // the release. The scan doesn't paint, so the refresh must come before the comparison.
    void step(unsigned button, const char* frame)
    {
        hold(button, 50);
        GUI_RefreshScreen();
        expect_frame(frame);
    }

    // The object list links to these records, so they must last until TearDown has emptied it.
    guiLabel_t title_{}, volume_label_{}, beeps_label_{};
    guiTextSelect_t volume_sel_{}, beeps_sel_{};
    guiButton_t save_{};
};

TEST_F(DemoScreen, NavigationStepsValuesAndPressesTheButton)
{
    expect_frame("demo_start");

    // Nothing was selected on opening; Down passes over the labels to the first selectable object.
    step(BUT_DOWN, "demo_volume_selected");
    EXPECT_EQ(objSELECTED, &volume_sel_.header);

    step(BUT_RIGHT, "demo_volume_raised");
    step(BUT_RIGHT, "demo_volume_raised_twice");
    EXPECT_EQ(volume, 7);

    step(BUT_DOWN, "demo_beeps_selected");
    step(BUT_LEFT, "demo_beeps_off");
    EXPECT_EQ(beeps, 0);

    step(BUT_DOWN, "demo_save_selected");
    EXPECT_EQ(objSELECTED, &save_.header);
    // Enter goes through hold() because only the callback count matters here, not a frame.
    hold(BUT_ENTER, 50);
    EXPECT_EQ(saved, 1);

    // Down again wraps round to the first selectable object.
    step(BUT_DOWN, "demo_volume_selected_again");
    EXPECT_EQ(objSELECTED, &volume_sel_.header);
}

}  // namespace
}  // namespace gui_test
