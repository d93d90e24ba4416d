// The telemetry configuration page: a row per alarm, the threshold
// stepping by the watched value's range, and the message without telemetry.
#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "protocol/protocol.h"
#include "telemetry.h"

namespace {

using page_test::PageTest;

// Stands in for the telemetry state the page asks about, so that a test can choose whether
// telemetry is on or unsupported. SetUp hooks the function in and selects the Devo values; a test
// wanting another state sets the variable before open(). Alarm edits go through keys or straight
// through a row's ValueCB with a direction, and are checked in the Model's alarm fields.
int telemetry_state = PROTO_TELEM_ON;
int fake_telemetry_state(void) { return telemetry_state; }

class TelemConfig : public PageTest {
  protected:
    void SetUp() override
    {
        PageTest::SetUp();
        telemetry_state = PROTO_TELEM_ON;
        PAGE_SetTelemetryStateSource(fake_telemetry_state);
        TELEMETRY_SetType(TELEM_DEVO);
    }
    void TearDown() override
    {
        // The hook outlives a single test unless removed, and would go on answering from the
        // variable above.
        PAGE_SetTelemetryStateSource(nullptr);
        PageTest::TearDown();
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_TELEMCFG, -1);
        run(100);
    }
    static struct telemcfg_obj& obj() { return gui_objs.u.telemcfg; }
    // Direction 0 asks for the text without stepping the value.
    static std::string value(guiTextSelect_t& s) { return s.ValueCB(&s.header, 0, s.cb_data); }
};

TEST_F(TelemConfig, AnAlarmIsSetUpOnItsRow)
{
    open();
    EXPECT_EQ(header(), "Telemetry config");
    EXPECT_EQ(value(obj().name[0]), "None");
    EXPECT_EQ(value(obj().gtlt[0]), ">=");
    EXPECT_EQ(value(obj().value[0]), "----");

    // The first value, its direction flipped, its threshold up one step.
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.telem_alarm[0], TELEM_DEVO_VOLT1);
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    // Row 0 keeps its direction in bit 0: set means <=, clear means >=.
    EXPECT_EQ(Model.telem_flags, 1);
    EXPECT_EQ(value(obj().gtlt[0]), "<=");
    tap(BUT_DOWN);
    tap(BUT_RIGHT);
    EXPECT_EQ(Model.telem_alarm_val[0], 1);
    page_test::expect_frame("telemcfg_alarm");
}

TEST_F(TelemConfig, ThresholdStepsFollowTheValuesRange)
{
    // A voltage (at most 255) steps by 1, an RPM (at most 20000) by 10.
    const struct {
        // Direction 2 is ten times the single step: a voltage of 100 goes to 110, an RPM of 100 to
        // 200. At the ends the value stops: 19995 plus 10 stores 20000, and 0 minus 10 stays 0
        // instead of wrapping round in the unsigned field.
        u8 telem;
        u16 start;
        int dir;
        u16 stored;
    } cases[] = {
        {TELEM_DEVO_VOLT1, 100, 1, 101}, {TELEM_DEVO_VOLT1, 100, 2, 110},   {TELEM_DEVO_VOLT1, 255, 1, 255},
        {TELEM_DEVO_RPM1, 100, 1, 110},  {TELEM_DEVO_RPM1, 100, 2, 200},    {TELEM_DEVO_RPM1, 0, -1, 0},
        {TELEM_DEVO_RPM1, 19995, 1, 20000},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.telem);
        SCOPED_TRACE(c.start);
        // The watched value is set before the call because the step and the upper limit depend on
        // it.
        Model.telem_alarm[0] = c.telem;
        Model.telem_alarm_val[0] = c.start;
        guiTextSelect_t& s = obj().value[0];
        s.ValueCB(&s.header, c.dir, s.cb_data);
        EXPECT_EQ(Model.telem_alarm_val[0], c.stored);
    }
}

TEST_F(TelemConfig, WithoutTelemetryOnlyTheMessageShows)
{
    telemetry_state = PROTO_TELEM_UNSUPPORTED;
    open();
    EXPECT_EQ(std::string((const char*)obj().msg.cb_data), "Telemetry\nis not supported");
    // With no rows there is nothing to select, yet Exit must still lead back to the menu.
    EXPECT_EQ(GUI_GetSelected(), nullptr);
    page_test::expect_frame("telemcfg_unsupported");
    tap(BUT_EXIT);
    EXPECT_EQ(PAGE_GetID(), PAGEID_MENU);
}

}  // namespace
