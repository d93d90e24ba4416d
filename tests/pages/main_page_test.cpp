// The main page as the pilot sees it in flight: every kind of element of
// a layout, the refresh that redraws only what changed, the battery
// label's throttled and steadied reading, and the flight buttons.
#include <cstdint>

#include "config/layout_elem.h"
#include "inputs.h"
#include "mixer.h"
#include "pages/128x64x1/main_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/toggle_select.h"
#include "pages/page_fixture.h"
#include "screen/lcd_gfx.h"
#include "timer.h"

namespace {

using page_test::PageTest;

// One slot of a test layout in brace form. The type and position are plain unsigned, so a test can
// pass values the page must refuse or cut off, such as ELEM_LAST or 511.
struct Elem {
    unsigned type, x, y, src;
    u8 extra[3];
};

// Each test puts the model, the timers and the layout in place before start_on_main(), because the
// page builds its elements from them at that point. Afterwards it changes inputs or lets time
// pass, and reads the result from the page's own GUI objects.
class MainPage : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        MIXER_Init();
        for (auto& limit : Model.limits)
            limit.servoscale = 100;
        Model.tx_power = TXPOWER_10mW;
        // In millivolts: this is the " 5.10V" expected by the tests that leave the voltage alone.
        HEADLESS_SetVoltage(5100);
        // A test that changes Model.timer has to call this again before it opens the page.
        TIMER_Init();
        // The toggle strips are looked up afresh, so nothing remembered from other files carries
        // over into a test.
        TGLICO_Forget();
    }
    void TearDown() override
    {
        MIXER_Init();
        PageTest::TearDown();
    }
    static void layout(std::initializer_list<Elem> elems)
    {
        // Clearing the whole record makes every slot after the given ones free, which ends the
        // list. An element placed at 0, 0 counts as free too, and some tests use that to put a gap
        // in the middle.
        memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
        int i = 0;
        for (const Elem& e : elems) {
            struct elem* slot = &Model.pagecfg2.elem[i++];
            ELEM_SetPosType(slot, e.x, e.y, e.type);
            slot->src = (u8)e.src;
            memcpy(slot->extra, e.extra, 3);
        }
    }
    // Flight: the timers step every 100 ms as the main loop steps them.
    void fly(u32 ms)
    {
        // A time that is not a multiple of 100 is rounded up: fly(250) makes three steps, 300 ms.
        // The page runs before the timers in each step, so the last timer update has not been seen
        // by the page when this returns.
        for (u32 t = 0; t < ms; t += 100) {
            run(100);
            TIMER_Update();
        }
    }
    // Slot i of the layout and GUI element i belong together, so the tests use one index for both.
    static union mainpage_elem& obj(int i) { return gui_objs.u.mainpage.elem[i]; }
    // The flags are read through the label member whatever kind the element is. This relies on the
    // header lying at the same place in each member of the union.
    static bool created(int i) { return obj(i).label.header.flags & OBJ_USED; }
    static bool dirty(int i) { return obj(i).label.header.flags & OBJ_DIRTY; }
    static bool hidden(int i) { return obj(i).label.header.flags & OBJ_HIDDEN; }
    static std::string text(int i)
    {
        guiLabel_t& l = obj(i).label;
        // With a callback the string is made at this call, so it is the label's present text and
        // not proof of what has been drawn. Without one, cb_data is itself the string.
        return l.strCallback ? l.strCallback(&l.header, l.cb_data) : (const char*)l.cb_data;
    }
    static enum LabelType style(int i) { return obj(i).label.desc.style; }
    static volatile s16* raw() { return MIXER_GetInputs(); }
    // The elements one refresh marks for redrawing.
    static std::vector<int> refreshed()
    {
        // Drawing first clears the marks that are still pending, so the ones found below come from
        // this PAGE_Event() alone.
        GUI_RefreshScreen();
        PAGE_Event();
        std::vector<int> marked;
        for (int i = 0; i < NUM_ELEMS; i++)
            if (created(i) && dirty(i))
                marked.push_back(i);
        // The marks are cleared again, so that the next call does not count them a second time.
        GUI_RefreshScreen();
        return marked;
    }
};

// Every kind of element once, placed so that none overlaps another.
const std::initializer_list<Elem> every_kind = {
    {ELEM_SMALLBOX, 0, 12, BOX_SRC_TIMER, {}},             // Timer1
    {ELEM_BIGBOX, 0, 24, BOX_SRC_SOURCE, {}},              // Ch1
    {ELEM_SMALLBOX, 0, 40, BOX_SRC_TELEM, {}},             // telemetry value 1
    {ELEM_TOGGLE, 52, 12, INP_HOLD0, {2, 4, 0}},           // lever up / lever down
    {ELEM_BAR, 52, 28, 1, {}},                             // Ch1
    {ELEM_VTRIM, 60, 12, 1, {}},
    {ELEM_HTRIM, 0, 59, 2, {}},
    {ELEM_MODELICO, 68, 14, 0, {}},
    {ELEM_BATTERY, 100, 1, 0, {}},
    {ELEM_TXPOWER, 70, 1, 0, {}},
};

TEST_F(MainPage, ShowsEveryKindOfElement)
{
    layout(every_kind);
    raw()[MIXER_SRC_CHANNEL] = 5000;
    // A switch has one input for each position, 10000 for the one it is in and -10000 for the
    // others. Here the toggle is in its first position.
    raw()[INP_HOLD0] = 10000;
    raw()[INP_HOLD1] = -10000;
    *MIXER_GetTrim(0) = 40;
    *MIXER_GetTrim(1) = -60;
    Model.timer[0].type = TIMER_COUNTDOWN;
    Model.timer[0].timer = 90;
    // The timer takes its start value from the model here: 90 seconds, shown below as "01:30".
    TIMER_Init();
    start_on_main();
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(created(i)) << "element " << i;
    EXPECT_EQ(text(0), "01:30");
    EXPECT_EQ(text(1), " 50%");
    EXPECT_EQ(text(8), " 5.10V");
    EXPECT_EQ(text(9), "10mW");
    // Stale telemetry shows in the negative style.
    EXPECT_EQ(obj(2).label.desc.style, Display.font[THEME_SMALLBOXNEG].style);
    page_test::expect_frame("main_every_kind");
}

TEST_F(MainPage, TheScanStopsAtTheFirstFreeSlotOrAnUnknownType)
{
    // Slot 3 free: slot 4 is never built.
    layout({{ELEM_BATTERY, 0, 10, 0, {}},
            {ELEM_BATTERY, 0, 20, 0, {}},
            {ELEM_BATTERY, 0, 30, 0, {}},
            {ELEM_BATTERY, 0, 0, 0, {}},
            {ELEM_BATTERY, 0, 40, 0, {}}});
    start_on_main();
    EXPECT_EQ((std::vector<bool>{created(0), created(1), created(2), created(3), created(4)}),
              (std::vector<bool>{true, true, true, false, false}));
    // The first page has to be gone before the layout under it is replaced and built anew.
    PAGE_Release();

    // A type beyond the table, as a damaged file could hold it.
    layout({{ELEM_TXPOWER, 0, 10, 0, {}}, {ELEM_LAST, 0, 20, 0, {}}, {ELEM_TXPOWER, 0, 30, 0, {}}});
    start_on_main();
    EXPECT_TRUE(created(0));
    EXPECT_FALSE(created(1));
    EXPECT_FALSE(created(2));
    // The refresh must also pass over the slots that were never built, and the one element that
    // exists has not changed.
    EXPECT_EQ(refreshed(), std::vector<int>{});
}

TEST_F(MainPage, SourcesOfNothingOrPastTheTablesShowNothing)
{
    // Bars take sources 1 to 30 and trims 1 to 6. The first six elements lie outside their range,
    // at zero or past the end, while the last two sit exactly on the upper limit.
    layout({{ELEM_SMALLBOX, 0, 10, 0, {}},
            {ELEM_BIGBOX, 0, 20, 45, {}},  // past the last trainer input
            {ELEM_BAR, 0, 30, 0, {}},
            {ELEM_BAR, 10, 30, 31, {}},
            {ELEM_VTRIM, 20, 10, 0, {}},
            {ELEM_HTRIM, 30, 10, 7, {}},
            {ELEM_BAR, 40, 30, 30, {}},  // the last trainer input
            {ELEM_VTRIM, 50, 10, 6, {}}});
    start_on_main();
    for (int i = 0; i < 6; i++)
        EXPECT_FALSE(created(i)) << "element " << i;
    EXPECT_TRUE(created(6));
    EXPECT_TRUE(created(7));
    // The elements left out are never refreshed.
    raw()[MIXER_SRC_PPM + 7] = 3000;
    // The eighth trainer input is source 30, shown by bar 6 alone. The trim in element 7 exists
    // but did not change, so it stays unmarked.
    EXPECT_EQ(refreshed(), std::vector<int>{6});
}

TEST_F(MainPage, ARefreshRedrawsOnlyWhatChanged)
{
    layout(every_kind);
    start_on_main();
    // The baseline: a page just built has nothing left to redraw.
    EXPECT_EQ(refreshed(), std::vector<int>{});

    raw()[MIXER_SRC_CHANNEL] = 2500;  // the Ch1 box and the Ch1 bar
    EXPECT_EQ(refreshed(), (std::vector<int>{1, 4}));
    EXPECT_EQ(text(1), " 25%");
    // A bar hands over the raw channel value, where the box beside it turns the same 2500 into
    // 25%.
    EXPECT_EQ(obj(4).bar.CallBack(obj(4).bar.cb_data), 2500);

    *MIXER_GetTrim(1) = 7;  // trim 2: the H-trim
    EXPECT_EQ(refreshed(), std::vector<int>{6});
    // A trim bar works in hundredths of a trim unit, so a trim of 7 gives 700.
    EXPECT_EQ(obj(6).bar.CallBack(obj(6).bar.cb_data), 700);
    EXPECT_EQ(refreshed(), std::vector<int>{});
}

TEST_F(MainPage, ATimerBoxRedrawsOncePerSecondAndTurnsNegativeAtZero)
{
    Model.timer[0].type = TIMER_COUNTDOWN;
    // One second over the minute, so that the countdown soon passes from 01:00 to 00:59.
    Model.timer[0].timer = 61;
    TIMER_Init();
    layout({{ELEM_BIGBOX, 40, 20, BOX_SRC_TIMER, {}}});
    start_on_main();
    EXPECT_EQ(text(0), "01:01");
    tap(BUT_RIGHT);  // starts the timers
    fly(800);
    // About 60.2 of the 61 seconds are left, and the fraction is dropped.
    EXPECT_EQ(text(0), "01:00");
    fly(200);
    // Across the minute.
    EXPECT_EQ(text(0), "00:59");
    page_test::expect_frame("main_timer_0059");

    // Ten timer steps make one redraw.
    int redraws = 0;
    // The timer and the clock are stepped by hand instead of with fly(), so that the page's
    // refresh happens inside refreshed(), where its marks are counted. Ten steps of 100 ms cover
    // one second, so the text changes once wherever in a second they begin.
    for (int i = 0; i < 10; i++) {
        TIMER_Update();
        HEADLESS_AddMs(100);
        redraws += refreshed().size();
    }
    EXPECT_EQ(redraws, 1);

    // Up to zero the normal style, the step below zero the negative one.
    while (TIMER_GetValue(0) >= 0) {
        ASSERT_EQ(style(0), Display.font[THEME_BIGBOX].style) << TIMER_GetValue(0);
        fly(100);
    }
    // The loop ended on a timer update the page had not yet seen. This gives the page its turn
    // without stepping the timer further.
    run(100);
    EXPECT_EQ(style(0), Display.font[THEME_BIGBOXNEG].style);
    page_test::expect_frame("main_timer_negative");
    // The value is less than a second below zero, so the digits are still zero and only the sign
    // tells.
    EXPECT_EQ(text(0), "-00:00");

    // Left resets: back to the start and the normal style.
    tap(BUT_LEFT);
    // If the timer were still running, this step would take it to 60.9 seconds and the text to
    // "01:00". The reset therefore also stops it.
    fly(100);
    EXPECT_EQ(text(0), "01:01");
    EXPECT_EQ(style(0), Display.font[THEME_BIGBOX].style);
}

TEST_F(MainPage, TheBatteryIsReadEveryTwoSecondsAndIgnoresOneStepUp)
{
    layout({{ELEM_BATTERY, 100, 1, 0, {}}});
    HEADLESS_SetVoltage(900);
    start_on_main();
    EXPECT_EQ(text(0), "-.--V");
    HEADLESS_SetVoltage(1000);
    run(2000);
    EXPECT_EQ(text(0), "-.--V");

    // Each reading is compared with the one shown before, in steps of 10 mV. From 5100, both 5110
    // and 5119 are one step up and are ignored, while 5120 is two steps and shows. The following
    // 5110 is a single step down and shows at once.
    struct Step {
        u16 mv;
        const char* shown;
    } steps[] = {
        {5100, " 5.10V"},
        {5110, " 5.10V"},  // one 10 mV step up is noise
        {5119, " 5.10V"},
        {5120, " 5.12V"},
        {5110, " 5.11V"},  // any step down shows
        {12340, "12.34V"},
    };
    for (const Step& s : steps) {
        HEADLESS_SetVoltage(s.mv);
        // Slightly more than the two seconds between readings, so each voltage has been read
        // before it is checked.
        run(2100);
        EXPECT_EQ(text(0), s.shown) << s.mv;
    }
    EXPECT_EQ(style(0), Display.font[THEME_MICRO].style);

    // Not read again before two seconds have passed.
    Transmitter.batt_alarm = 4000;
    HEADLESS_SetVoltage(3990);
    run(1000);
    EXPECT_EQ(text(0), "12.34V");
    run(1100);
    EXPECT_EQ(text(0), " 3.99V");
    EXPECT_EQ(style(0), LABEL_INVERTED);
    page_test::expect_frame("main_battery_low");
    // It stays inverted until the page is built again.
    HEADLESS_SetVoltage(5000);
    run(2100);
    EXPECT_EQ(style(0), LABEL_INVERTED);
    // The rebuilt label starts in the normal style, as 5000 mV is above the alarm of 4000.
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    EXPECT_EQ(style(0), Display.font[THEME_MICRO].style);
}

TEST_F(MainPage, AToggleShowsTheIconOfItsSwitchPosition)
{
    // A three-position switch with an icon for each position, and one
    // whose middle position has none.
    layout({{ELEM_TOGGLE, 10, 20, INP_SWA0, {2, 3, 4}},
            {ELEM_TOGGLE, 20, 20, INP_SWA0, {2, 0, 4}},
            {ELEM_TOGGLE, 30, 20, INP_AILERON, {5, 6, 0}},
            {ELEM_TOGGLE, 40, 20, 0, {1, 1, 1}},
            // A two-position switch whose third icon (from a file) would
            // read the next switch's first position.
            {ELEM_TOGGLE, 50, 20, INP_HOLD0, {0, 0, 7}}});
    // The switch position picks the entry of extra: position 1 gives icon 3 to the first toggle
    // and 0, no icon, to the second. The aileron is no switch, so its sign decides: 0 and below
    // take the first icon, 1 already the second.
    struct Case {
        int sw;  // position of switch A
        s16 ail;
        int icon0, icon1, icon2;  // 0: hidden
    } cases[] = {
        {0, -5000, 2, 2, 5},
        {1, 0, 3, 0, 5},
        {2, 1, 4, 4, 6},
    };
    start_on_main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw);
        for (int k = 0; k < 3; k++)
            raw()[INP_SWA0 + k] = k == c.sw ? 10000 : -10000;
        // Neither hold position is active, but the input that follows the pair is. Reading a third
        // position for the hold switch would land on it and show icon 7.
        raw()[INP_HOLD0] = -10000;
        raw()[INP_HOLD1] = -10000;
        raw()[INP_FMOD0] = 10000;
        raw()[INP_AILERON] = c.ail;
        run(100);
        const int want[3] = {c.icon0, c.icon1, c.icon2};
        for (int i = 0; i < 3; i++) {
            if (!want[i]) {
                EXPECT_TRUE(hidden(i)) << i;
                continue;
            }
            EXPECT_FALSE(hidden(i)) << i;
            // The icons lie side by side in one strip, so icon 3 starts at three times the icon
            // width.
            EXPECT_EQ(obj(i).img.x_off, want[i] * TGLICO_WIDTH) << i;
        }
        // Without a source the toggle stays hidden, even though it has an icon for every position.
        EXPECT_TRUE(hidden(3));
        EXPECT_TRUE(hidden(4));
    }
}

TEST_F(MainPage, IconNumbersPastTheirStripShowTheFirstIcon)
{
    const unsigned in_strip0 = TGLICO_Count(0);
    // The strip needs more than four icons, or its last one would not be a different case from
    // icon 3.
    ASSERT_GT(in_strip0, 4u);
    // The bits above the low six choose the strip: 0x40 | 2 is icon 2 of the second one, at 2 * 8
    // = 16. A number with no icon behind it falls back to offset 0 of the first strip.
    struct Case {
        int idx;
        const char* file;
        u16 x_off;
    } cases[] = {
        {3, "media/toggle0.bmp", 24},
        {(int)in_strip0 - 1, "media/toggle0.bmp", (u16)((in_strip0 - 1) * 8)},
        {(int)in_strip0, "media/toggle0.bmp", 0},
        {0x40 | 2, "media/toggle1.bmp", 16},
        {0xC0 | 63, "media/toggle0.bmp", 0},
    };
    for (const Case& c : cases) {
        struct ImageMap map = TGLICO_GetImage(c.idx);
        EXPECT_STREQ(map.file, c.file) << c.idx;
        EXPECT_EQ(map.x_off, c.x_off) << c.idx;
        EXPECT_EQ(map.width, 8) << c.idx;
        EXPECT_EQ(map.height, 11) << c.idx;
    }
}

TEST_F(MainPage, WithoutTheToggleStripsTheTogglesStayEmpty)
{
    screen_test::FileSystemCopy fs("media/toggle0.bmp", {});
    // This has to follow the removal of the file, so that the strip is looked for again and found
    // missing.
    TGLICO_Forget();
    layout({{ELEM_TOGGLE, 10, 20, INP_HOLD0, {1, 2, 0}}, {ELEM_BATTERY, 100, 1, 0, {}}});
    raw()[INP_HOLD0] = 10000;
    start_on_main();
    run(200);
    EXPECT_TRUE(created(0));
    EXPECT_EQ(text(1), " 5.10V");
    // The icon would fill 8 by 11 pixels from 10, 20. The check takes in one more column on either
    // side.
    for (int y = 20; y < 31; y++)
        for (int x = 9; x < 19; x++)
            EXPECT_FALSE(screen_test::pixel(x, y)) << x << "," << y;
    // The next test must not inherit the missing strip.
    TGLICO_Forget();
}

TEST_F(MainPage, WithoutAnyIconFileTheIconElementStaysEmpty)
{
    // The model's icon is missing, and so is the stand-in for it.
    screen_test::FileSystemCopy fs("media/noicon.bmp", {});
    strcpy(Model.icon, "modelico/gone.bmp");
    layout({{ELEM_MODELICO, 20, 12, 0, {}}, {ELEM_BATTERY, 100, 1, 0, {}}});
    start_on_main();
    run(200);
    EXPECT_TRUE(created(0));
    // The battery comes after the icon in the layout, so its text shows that the build went on
    // past the missing file.
    EXPECT_EQ(text(1), " 5.10V");
    for (int y = 12; y < 48; y++)
        for (int x = 20; x < 72; x++)
            ASSERT_FALSE(screen_test::pixel(x, y)) << x << "," << y;
}

TEST_F(MainPage, ElementsPastTheScreenEdgeAreCutOff)
{
    // Positions up to 511 fit the record; the screen is 128 x 64.
    layout({{ELEM_BIGBOX, 100, 56, BOX_SRC_SOURCE, {}},
            {ELEM_HTRIM, 511, 511, 1, {}},
            {ELEM_MODELICO, 120, 60, 0, {}},
            {ELEM_TOGGLE, 124, 58, INP_HOLD0, {1, 1, 0}},
            {ELEM_BAR, 126, 50, 1, {}}});
    raw()[INP_HOLD0] = 10000;
    start_on_main();
    // The values change after the page is built, so the elements at the edge are also redrawn and
    // not just drawn once.
    raw()[MIXER_SRC_CHANNEL] = 8000;
    *MIXER_GetTrim(0) = 50;
    run(200);
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(created(i)) << i;
    page_test::expect_frame("main_past_the_edge");
}

TEST_F(MainPage, TheModelIconTakesItsImageSizeClippedToTheScreen)
{
    u16 iw, ih;
    ASSERT_TRUE(LCD_ImageDimensions(CONFIG_GetCurrentIcon(), &iw, &ih));
    // The room left is 128 - x by 64 - y: at 100, 40 that is 28 by 24. Past the edge it is 0 by 0
    // and must not wrap round to a huge unsigned size.
    struct Case {
        unsigned x, y;
        u16 w, h;
    } cases[] = {
        {0, 10, iw, ih},
        {100, 40, 28, 24},
        {127, 63, 1, 1},
        {200, 100, 0, 0},
    };
    for (const Case& c : cases) {
        struct elem e = {};
        ELEM_SetPosType(&e, c.x, c.y, ELEM_MODELICO);
        u16 x, y, w, h;
        ASSERT_EQ(GetWidgetLoc(&e, &x, &y, &w, &h), 1);
        EXPECT_EQ(w, c.w < iw ? c.w : iw) << c.x;
        EXPECT_EQ(h, c.h < ih ? c.h : ih) << c.y;
    }
    struct elem free_slot = {};
    u16 x, y, w, h;
    // The return value tells a free slot from an element that is merely off the screen, which
    // still gives 1.
    EXPECT_EQ(GetWidgetLoc(&free_slot, &x, &y, &w, &h), 0);
}

TEST_F(MainPage, FindNextElemCountsBoxesAndTrimsAsOneKind)
{
    layout({{ELEM_BIGBOX, 0, 10, 1, {}},
            {ELEM_HTRIM, 0, 20, 1, {}},
            {ELEM_SMALLBOX, 0, 30, 1, {}},
            {ELEM_VTRIM, 0, 40, 1, {}},
            {ELEM_BAR, 0, 0, 1, {}},  // free: the search ends here
            {ELEM_BAR, 0, 50, 1, {}}});
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_SMALLBOX, 0), 0);
    // The search includes the index it starts from, and asking for a big box also finds the small
    // one in slot 2.
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_BIGBOX, 1), 2);
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_VTRIM, 0), 1);
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_HTRIM, 2), 3);
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_SMALLBOX, 3), -1);
    // There is a bar in slot 5, but the free slot 4 hides it.
    EXPECT_EQ(MAINPAGE_FindNextElem(ELEM_BAR, 0), -1);
}

TEST_F(MainPage, FlightButtons)
{
    Model.timer[0].type = TIMER_STOPWATCH;
    Model.timer[1].type = TIMER_COUNTDOWN;
    Model.timer[1].timer = 30;
    TIMER_Init();
    // Exit and Down move trim 3 here.
    Model.trims[2].pos = BUT_EXIT;
    Model.trims[2].neg = BUT_DOWN;
    Model.trims[2].step = 20;  // 2 per press
    layout({{ELEM_VTRIM, 10, 10, 3, {}}});
    start_on_main();
    tap(BUT_RIGHT);
    fly(3000);
    // The limits here and on the countdown leave one timer step of 100 ms as slack.
    EXPECT_GE(TIMER_GetValue(0), 2900);
    EXPECT_LE(TIMER_GetValue(1), 27100);
    tap(BUT_RIGHT);  // stops them
    const s32 stopped = TIMER_GetValue(0);
    fly(1000);
    EXPECT_EQ(TIMER_GetValue(0), stopped);
    tap(BUT_LEFT);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    EXPECT_EQ(TIMER_GetValue(1), 30000);

    tap(BUT_EXIT);
    tap(BUT_EXIT);
    tap(BUT_DOWN);
    // Two presses up and one down, at 2 each: 2 + 2 - 2 = 2.
    EXPECT_EQ(*MIXER_GetTrim(2), 2);
    // As a trim button, Exit must not leave the page.
    EXPECT_EQ(PAGE_GetID(), PAGEID_MAIN);
    run(100);
    EXPECT_EQ(obj(0).bar.CallBack(obj(0).bar.cb_data), 200);

    tap(BUT_ENTER);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
}

}  // namespace
