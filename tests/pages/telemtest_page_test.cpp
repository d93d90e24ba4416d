// The telemetry monitor: each family's layout, the GPS page on Right, the
// stale style for values no longer fresh, and the message without telemetry.
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "protocol/protocol.h"
#include "telemetry.h"

namespace {

using page_test::PageTest;

// Feeds the telemetry monitor a chosen state and a zeroed Telemetry record, then checks its
// labels, styles and whole frames. The state is read through the hooked function, so it has to be
// set before the page is opened, as does the telemetry type that decides the layout. Freshness is
// driven by hand: TELEMETRY_SetUpdated marks a value as arrived, and repeated TELEMETRY_Alarm
// calls with time passing let it age.
int telemetry_state = PROTO_TELEM_ON;
int fake_telemetry_state(void) { return telemetry_state; }

class TelemMonitor : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        telemetry_state = PROTO_TELEM_ON;
        PAGE_SetTelemetryStateSource(fake_telemetry_state);
        // Starts with readings of zero and none marked as arrived; TearDown clears the record
        // again so nothing set here reaches later tests.
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
    }
    void TearDown() override
    {
        PAGE_SetTelemetryStateSource(nullptr);
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        PageTest::TearDown();
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_TELEMMON, -1);
        run(200);
    }
    static struct telemtest_obj& obj() { return gui_objs.u.telemtest; }
    static std::string text(guiLabel_t& l)
    {
        // A label has either a callback that produces its text or the text itself in cb_data.
        return l.strCallback ? l.strCallback(&l.header, l.cb_data) : (const char*)l.cb_data;
    }
};

TEST_F(TelemMonitor, EachFamilyHasItsLayout)
{
    const struct {
        int type;
        const char* header0;
        const char* frame;
    } cases[] = {{TELEM_DEVO, "Temp", "telemmon_devo"}, {TELEM_DSM, "DSM", "telemmon_dsm"},
                 {TELEM_FRSKY, "Temp", "telemmon_frsky"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        TELEMETRY_SetType(c.type);
        open();
        EXPECT_EQ(text(obj().header[0]), c.header0);
        page_test::expect_frame(c.frame);
        tap(BUT_RIGHT);
        EXPECT_EQ(text(obj().header[0]), "GPS");
        EXPECT_EQ(text(obj().header[1]), "<-");
        // One golden frame serves the three families, so the GPS page must look the same whichever
        // type is set.
        page_test::expect_frame("telemmon_gps");
        tap(BUT_LEFT);
        // Wrapping the literal in std::string compares the characters; two plain pointers would
        // compare addresses.
        EXPECT_EQ(text(obj().header[1]), c.header0 == std::string("DSM") ? "->" : "Volt");
        // Closes the page so that the next family's open() builds its layout from the start.
        PAGE_Release();
        GUI_HandleButtons(1);
    }
}

TEST_F(TelemMonitor, AValueThatStopsArrivingTurnsStale)
{
    TELEMETRY_SetType(TELEM_DEVO);
    open();
    // Row 1: the index, then Temp1, then Volt1.
    guiLabel_t& volt1 = obj().box[2];
    // Confirms that index 2 really is the voltage before its style is judged.
    ASSERT_EQ(text(volt1), "0.0V");
    TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
    run(300);
    EXPECT_EQ(volt1.desc.style, Display.font[THEME_NORMALBOX].style);
    // Temp1 was never marked as arrived, so it keeps the stale style while its neighbour turns
    // normal.
    EXPECT_EQ(obj().box[1].desc.style, Display.font[THEME_NORMALBOXNEG].style);
    // The main loop's telemetry watch ages the values; within 10 s it is stale.
    for (int i = 0; i < 100; i++) {
        TELEMETRY_Alarm();
        run(100);
    }
    EXPECT_EQ(volt1.desc.style, Display.font[THEME_NORMALBOXNEG].style);
    page_test::expect_frame("telemmon_stale");
}

TEST_F(TelemMonitor, WithoutTelemetryOnlyTheMessageShows)
{
    telemetry_state = PROTO_TELEM_UNSUPPORTED;
    open();
    EXPECT_EQ(std::string((const char*)obj().msg.cb_data), "Telemetry\nis not supported");
    page_test::expect_frame("telemmon_unsupported");
    // Right would open the GPS page if telemetry were on; here it must leave the message alone.
    tap(BUT_RIGHT);
    EXPECT_EQ(std::string((const char*)obj().msg.cb_data), "Telemetry\nis not supported");
    page_test::expect_frame("telemmon_unsupported");
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);

    telemetry_state = PROTO_TELEM_OFF;
    PAGE_ChangeByID(PAGEID_TELEMMON, -1);
    run(200);
    EXPECT_EQ(std::string((const char*)obj().msg.cb_data), "Telemetry\nis turned off");
    page_test::expect_frame("telemmon_turned_off");
}

TEST_F(TelemMonitor, UpAndDownScrollTheGpsPage)
{
    // Its three rows of four lines are taller than the screen: without the
    // scrolling the altitude, speed and time could never be seen.
    TELEMETRY_SetType(TELEM_DEVO);
    open();
    tap(BUT_RIGHT);
    ASSERT_EQ(text(obj().header[0]), "GPS");
    // Rows are compared with the starting one, so the test does not depend on where the page
    // begins.
    const int first = GUI_ScrollableCurrentRow(&obj().scrollable);
    tap(BUT_DOWN);
    EXPECT_EQ(GUI_ScrollableCurrentRow(&obj().scrollable), first + 1);
    tap(BUT_UP);
    EXPECT_EQ(GUI_ScrollableCurrentRow(&obj().scrollable), first);
    EXPECT_EQ(PAGE_GetID(), PAGEID_TELEMMON);
}

}  // namespace
