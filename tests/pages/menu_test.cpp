// The menus walked with the navigation buttons, as a pilot would.
#include "pages/page_fixture.h"

namespace {

using page_test::PageTest;
using Rows = std::vector<std::string>;

// Nothing is added to PageTest. A test that depends on the mixer mode sets it in the model before
// it opens the menu concerned.
class Menus : public PageTest {};

TEST_F(Menus, EachMenuShowsTheRowsOfItsLevelAndMixerMode)
{
    // The rows are compared in order, so moving a page within the menu fails the test as surely as
    // leaving it out.
    const Rows standard_pages = {"Model setup",   "Reverse",           "D/R & Exp",       "Subtrim",
                                 "Travel adjust", "Throttle curves",   "Pitch curves",    "Throttle hold",
                                 "Gyro sense",    "Swash",             "Fail-safe",       "Switch assignment",
                                 "Timers",        "Telemetry config",  "Main page config"};
    struct Case {
        const char* frame;
        enum MixerMode mode;
        int downs;  // Down presses on the main menu before Enter; -1: stay on it
        const char* header;
        Rows rows;
    } cases[] = {
        {"main_menu", MIXER_ADVANCED, -1, "Main menu", {"Model menu", "Transmitter menu", "About Velmora"}},
        {"model_menu_advanced", MIXER_ADVANCED, 0, "Model menu",
         {"Model setup", "Mixer", "Timers", "Telemetry config", "Trims", "Main page config"}},
        {"model_menu_standard", MIXER_STANDARD, 0, "Model menu", standard_pages},
        {"tx_menu", MIXER_STANDARD, 1, "Transmitter menu", {"Transmitter config", "Channel monitor", "Telemetry monitor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Model.mixer_mode = c.mode;
        start_on_main();
        tap(BUT_ENTER);
        if (c.downs >= 0) {
            taps(BUT_DOWN, c.downs);
            tap(BUT_ENTER);
        }
        EXPECT_EQ(header(), c.header);
        // The frame is compared before the rows are gathered, so it shows the menu as it opened,
        // whatever the gathering does to the scroll position.
        page_test::expect_frame(c.frame);
        EXPECT_EQ(menu_rows(), c.rows);
        // The next case builds its menus anew, for its own mixer mode.
        PAGE_Release();
    }
}

TEST_F(Menus, ExitGoesBackALevelAndEachMenuRemembersItsRow)
{
    start_on_main();
    tap(BUT_ENTER);
    tap(BUT_DOWN);
    tap(BUT_ENTER);
    ASSERT_EQ(header(), "Transmitter menu");
    taps(BUT_DOWN, 2);
    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TELEMMON);

    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Transmitter menu");
    EXPECT_EQ(selected(), "Telemetry monitor");
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main menu");
    EXPECT_EQ(selected(), "Transmitter menu");
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    // The row is remembered even though the main menu was left for the main page in between.
    tap(BUT_ENTER);
    EXPECT_EQ(selected(), "Transmitter menu");

    // A page of the main menu returns to the main menu.
    tap(BUT_DOWN);
    // One Down from the remembered second row reaches the third. Had the menu started at the top,
    // this would open the Transmitter menu instead.
    tap(BUT_ENTER);
    EXPECT_EQ(header(), "About Velmora");
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main menu");
    EXPECT_EQ(selected(), "About Velmora");
}

TEST_F(Menus, AScrolledMenuComesBackScrolledTheSameWay)
{
    Model.mixer_mode = MIXER_STANDARD;
    start_on_main();
    tap(BUT_ENTER);
    tap(BUT_ENTER);
    // Nine presses from the first row reach the tenth, which is "Swash" in the standard list.
    taps(BUT_DOWN, 9);
    ASSERT_EQ(selected(), "Swash");
    page_test::expect_frame("model_menu_scrolled");
    // The pixels are kept because the selected name alone would not reveal that the same row had
    // come back at another height.
    std::vector<std::string> before = screen_test::frame_rows();

    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_SWASH);
    tap(BUT_EXIT);
    EXPECT_EQ(selected(), "Swash");
    EXPECT_EQ(screen_test::frame_rows(), before);
}

TEST_F(Menus, APositionPastTheRowsOfTheOtherMixerModeStartsAtTheTop)
{
    Model.mixer_mode = MIXER_STANDARD;
    start_on_main();
    tap(BUT_ENTER);
    tap(BUT_ENTER);
    // Thirteen presses reach the fourteenth row, far beyond the six rows of the advanced menu.
    taps(BUT_DOWN, 13);
    ASSERT_EQ(selected(), "Telemetry config");
    tap(BUT_ENTER);
    // The mode changes while a page is open above the menu, so Exit builds the menu with a
    // remembered position that no longer exists.
    Model.mixer_mode = MIXER_ADVANCED;
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Model menu");
    // The menu does not look for the old name: the advanced menu has a "Telemetry config" row as
    // well, but the selection goes to the first row.
    EXPECT_EQ(selected(), "Model setup");
}

}  // namespace
