// Quick pages: long presses of Up and Down on the main page step through
// the model's four quick-page slots.
#include "pages/page_fixture.h"

namespace {

using page_test::PageTest;

class QuickPages : public PageTest {
protected:
    void slots(u8 a, u8 b, u8 c, u8 d)
    {
        u8 values[NUM_QUICKPAGES] = {a, b, c, d};
        memcpy(Model.pagecfg2.quickpage, values, sizeof(values));
    }
    // The pages reached by one long press of `button` each.
    std::vector<enum PageID> steps(unsigned button, int count)
    {
        std::vector<enum PageID> seen;
        for (int i = 0; i < count; i++) {
            long_press(button);
            seen.push_back(PAGE_GetID());
        }
        return seen;
    }
};

TEST_F(QuickPages, LongUpAndDownCycleThroughTheSetSlotsAndTheMainPage)
{
    slots(PAGEID_TIMER, 0, PAGEID_TELEMMON, 1);  // 0 and 1 are empty slots
    start_on_main();
    EXPECT_EQ(steps(BUT_UP, 3), (std::vector<enum PageID>{PAGEID_TIMER, PAGEID_TELEMMON, PAGEID_MAIN}));
    EXPECT_EQ(steps(BUT_DOWN, 3), (std::vector<enum PageID>{PAGEID_TELEMMON, PAGEID_TIMER, PAGEID_MAIN}));
    // Holding on goes no further than the first step.
    run(1500, CHAN_ButtonMask(BUT_UP));
    EXPECT_EQ(PAGE_GetID(), PAGEID_TIMER);
}

TEST_F(QuickPages, WithNoSlotSetTheMainPageIsBuiltAgain)
{
    start_on_main();
    strcpy(Model.name, "Renamed");
    long_press(BUT_UP);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    // Only a page built again redraws its name.
    page_test::expect_frame("main_page_renamed");
}

TEST_F(QuickPages, PagesOpenedFromTheMenuTakeNoQuickSteps)
{
    slots(PAGEID_TIMER, PAGEID_TRIM, 0, 0);
    start_on_main();
    tap(BUT_ENTER);
    tap(BUT_ENTER);
    taps(BUT_DOWN, 2);
    tap(BUT_ENTER);
    ASSERT_EQ(header(), "Timers");
    long_press(BUT_UP);
    long_press(BUT_DOWN);
    EXPECT_EQ(header(), "Timers");

    // Back on the main page they are steps again, and Exit from a quick
    // page returns to the menu last shown.
    tap(BUT_EXIT);
    tap(BUT_EXIT);
    tap(BUT_EXIT);
    ASSERT_EQ(PAGE_GetID(), PAGEID_MAIN);
    long_press(BUT_UP);
    long_press(BUT_UP);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TRIM);
    tap(BUT_EXIT);
    EXPECT_EQ(header(), "Main menu");
}

TEST_F(QuickPages, ASlotNamingNoPageLeavesTheMainPage)
{
    slots(200, 0, 0, 0);  // as a model file could hold it
    start_on_main();
    long_press(BUT_UP);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
}

}  // namespace
