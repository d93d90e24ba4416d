// The channel monitor: each bar's number and graph follow its channel or
// input, Right and Left switch between the two views, Exit leaves.
#include "mixer.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"

namespace {

using page_test::PageTest;

class ChannelMonitor : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Model.num_channels = 8;
        MIXER_Init();
    }
    void TearDown() override
    {
        MIXER_Init();
        PageTest::TearDown();
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_CHANMON, -1);
        run(200);
    }
    static struct chantest_obj& obj() { return gui_objs.u.chantest; }
    static std::string text(guiLabel_t& l)
    {
        return l.strCallback ? l.strCallback(&l.header, l.cb_data) : (const char*)l.cb_data;
    }
    static bool used(guiObject_t* o) { return (o->flags & OBJ_USED) != 0; }
    static s16 bar_value(guiBarGraph_t& b) { return b.CallBack(b.cb_data); }
};

TEST_F(ChannelMonitor, NumbersAndBarsFollowTheChannels)
{
    open();
    EXPECT_EQ(text(obj().title), "Channel output");
    EXPECT_EQ(text(obj().page), "->");
    // 8 channels: four rows of two, all on screen.
    EXPECT_EQ(obj().scrollable.item_count, 4);
    EXPECT_EQ(obj().scrollable.visible_rows, 4);

    // Percent of the value scale, truncated; past the bar's range the
    // number still tells the value while the bar stops at its end.
    const s16 values[8] = {12500, -15000, 5099, -5099, 0, 99, -10000, 10000};
    const char* const shown[8] = {"125", "-150", "50", "-50", "0", "0", "-100", "100"};
    for (int i = 0; i < 8; i++)
        Channels[i] = values[i];
    run(200);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(text(obj().chan[i]), std::to_string(i + 1)) << "bar " << i;
        EXPECT_EQ(text(obj().value[i]), shown[i]) << "channel " << i + 1;
        EXPECT_EQ(bar_value(obj().bar[i]), values[i] / 100) << "channel " << i + 1;
    }
    page_test::expect_frame("chanmon_output");

    // A later change reaches the screen at the next event.
    Channels[2] = -2500;
    run(100);
    EXPECT_EQ(text(obj().value[2]), "-25");
}

TEST_F(ChannelMonitor, RightShowsTheInputsThisTransmitterHas)
{
    // Every extra switch fitted: all 14 inputs; none: the 8 without them.
    const struct {
        u32 ignore_src;
        int bars;
        const char* last;
    } cases[] = {{0x0000, 14, "SW B2"}, {0x7E00, 8, "FMODE1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        Transmitter.ignore_src = c.ignore_src;
        open();
        tap(BUT_RIGHT);
        EXPECT_EQ(text(obj().title), "Stick input");
        EXPECT_EQ(text(obj().page), "<-");
        EXPECT_EQ(pagemem.u.chantest_page.num_bars, c.bars);
        EXPECT_EQ(obj().scrollable.item_count, (c.bars + 1) / 2);
        EXPECT_EQ(text(obj().chan[0]), "AIL");
        // Scrolling down brings the last row in.
        taps(BUT_DOWN, 6);
        const int rows = obj().scrollable.visible_rows;
        EXPECT_EQ(text(obj().chan[2 * rows - 1]), c.last);
        PAGE_Release();
        GUI_HandleButtons(1);
    }
}

TEST_F(ChannelMonitor, InputViewReadsTheMixerInputsAndLeftGoesBack)
{
    open();
    tap(BUT_RIGHT);
    volatile s16* raw = MIXER_GetInputs();
    raw[1] = 7500;
    raw[2] = -12000;
    run(200);
    EXPECT_EQ(text(obj().value[0]), "75");
    EXPECT_EQ(text(obj().value[1]), "-120");
    EXPECT_EQ(bar_value(obj().bar[1]), -120);
    page_test::expect_frame("chanmon_input");

    // Right again changes nothing; Left is the channel view, fresh.
    tap(BUT_RIGHT);
    EXPECT_EQ(text(obj().title), "Stick input");
    tap(BUT_LEFT);
    EXPECT_EQ(text(obj().title), "Channel output");
    EXPECT_EQ(pagemem.u.chantest_page.num_bars, 8);

    // Leaving and coming back shows the channels, not the inputs.
    tap(BUT_RIGHT);
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
    PAGE_ChangeByID(PAGEID_CHANMON, -1);
    run(100);
    EXPECT_EQ(text(obj().title), "Channel output");
}

}  // namespace
