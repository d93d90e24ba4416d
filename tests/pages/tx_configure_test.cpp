// The transmitter config page: every stepped value stays in its field's
// range, "Dimmer time" Off greys out "Dimmer target", and the calibration
// sub-screen shows its steps and ends on Exit.
#include <cstdint>

#include "pages/128x64x1/page_storage.h"
#include "pages/page_fixture.h"
#include "telemetry.h"

namespace {

using page_test::PageTest;

// Puts the transmitter settings this page edits at known values before each test, and offers ways
// to reach the page's rows. The helpers that look at rows read the page's own objects, so a test
// calls open() before select_of() or step().
class TxConfigure : public PageTest {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so the values below are laid over whatever it leaves and are
        // what the page sees when it opens.
        PageTest::SetUp();
        Transmitter.mode = MODE_2;
        Transmitter.volume = 10;
        Transmitter.brightness = 5;
        Transmitter.contrast = 5;
        Transmitter.batt_alarm = 4100;
        Transmitter.batt_warning_interval = 30;
        // Milliseconds, shown on the page in seconds. The dimmer test counts on 5000 being one
        // short step above Off: a single Left takes it to 0 and a single Right brings it back.
        Transmitter.auto_dimmer.timer = 5000;
        Transmitter.auto_dimmer.backlight_dim_value = 3;
        Transmitter.countdown_timer_settings = {30000, 10000, 10000};
    }
    void open()
    {
        start_on_main();
        PAGE_ChangeByID(PAGEID_TXCFG, -1);
        run(100);
    }
    static struct tx_configure_obj& obj() { return gui_objs.u.tx_configure; }
    // The select showing row `item`, if it is on screen.
    static guiTextSelect_t* select_of(int item)
    {
        for (guiObject_t* o = GUI_ScrollableChildren(&obj().scrollable.header); o; o = o->next) {
            auto* s = (guiTextSelect_t*)o;
            if (o->Type == TextSelect && (intptr_t)s->cb_data == item)
                return s;
        }
        return nullptr;
    }
    // Calls the value callback of the first select directly, with the wanted row as its data, so a
    // row need not be on screen or selected. A dir of 1 or -1 is a short step, 2 or -2 a long one,
    // and 0 only asks for the text.
    static std::string step(int item, int dir)
    {
        guiTextSelect_t& s = obj().value[0];
        return s.ValueCB(&s.header, dir, (void*)(intptr_t)item);
    }
};

// Row numbers as the page's callbacks receive them in cb_data. They must agree with the page's own
// numbering, or a case would step another field.
enum { MODE = 0, BUZZ = 2, PWR_ALARM = 4, BATT = 5, ALARM_INTV = 6, BACKLIGHT = 8, DIMTIME = 10, DIMVAL = 11,
       PREALERT = 12, PREALERT_IVAL = 13, TELEMTEMP = 15, TELEMLEN = 16 };

TEST_F(TxConfigure, SteppedValuesStayInTheirRanges)
{
    open();
    EXPECT_EQ(header(), "Configure");
    page_test::expect_frame("txcfg_top");

    // The lambdas capture nothing, so they convert to plain function pointers. The getters widen
    // each field to u32, which lets fields of different types share one table.
    struct Case {
        int item;
        void (*set)();
        int dir;
        const char* shown;
        u32 (*get)();
        u32 stored;
    };
    // Steps past an end stop at the end: 3400 less 500 would be 2900 and becomes 3300, and 58
    // minutes plus 5 would be 63 and becomes 60. In the dimmer rows, 20500 ms with dir 0 shows as
    // 20 seconds yet stays 20500, because nothing was stepped.
    const Case cases[] = {
        // The alarm voltage: 10 mV steps, 500 mV long ones, 3.30 V to 9.00 V.
        {BATT, [] { Transmitter.batt_alarm = 3300; }, -1, " 3.30V", [] { return (u32)Transmitter.batt_alarm; }, 3300},
        {BATT, [] { Transmitter.batt_alarm = 3400; }, -2, " 3.30V", [] { return (u32)Transmitter.batt_alarm; }, 3300},
        {BATT, [] { Transmitter.batt_alarm = 4100; }, 1, " 4.11V", [] { return (u32)Transmitter.batt_alarm; }, 4110},
        {BATT, [] { Transmitter.batt_alarm = 8990; }, 2, " 9.00V", [] { return (u32)Transmitter.batt_alarm; }, 9000},
        // A value read from a damaged file comes back into range at its first step.
        {BATT, [] { Transmitter.batt_alarm = 100; }, 1, " 3.30V", [] { return (u32)Transmitter.batt_alarm; }, 3300},
        {MODE, [] { Transmitter.mode = MODE_4; }, 1, "Mode 4", [] { return (u32)Transmitter.mode; }, 4},
        {MODE, [] { Transmitter.mode = MODE_2; }, -1, "Mode 1", [] { return (u32)Transmitter.mode; }, 1},
        {BUZZ, [] { Transmitter.volume = 10; }, 1, "10", [] { return (u32)Transmitter.volume; }, 10},
        {BUZZ, [] { Transmitter.volume = 1; }, -1, "Off", [] { return (u32)Transmitter.volume; }, 0},
        {PWR_ALARM, [] { Transmitter.power_alarm = 0; }, 2, " 5mn", [] { return (u32)Transmitter.power_alarm; }, 5},
        {PWR_ALARM, [] { Transmitter.power_alarm = 58; }, 2, "60mn", [] { return (u32)Transmitter.power_alarm; }, 60},
        {ALARM_INTV, [] { Transmitter.batt_warning_interval = 30; }, 2, "01:00",
         [] { return (u32)Transmitter.batt_warning_interval; }, 60},
        {ALARM_INTV, [] { Transmitter.batt_warning_interval = 5; }, -1, "Off",
         [] { return (u32)Transmitter.batt_warning_interval; }, 0},
        {BACKLIGHT, [] { Transmitter.brightness = 0; }, -1, "Off", [] { return (u32)Transmitter.brightness; }, 0},
        // Seconds of a millisecond field: stepped whole, written only on a change.
        {DIMTIME, [] { Transmitter.auto_dimmer.timer = 20000; }, 1, "00:25",
         [] { return Transmitter.auto_dimmer.timer; }, 25000},
        {DIMTIME, [] { Transmitter.auto_dimmer.timer = 118000; }, 2, "02:00",
         [] { return Transmitter.auto_dimmer.timer; }, 120000},
        {DIMTIME, [] { Transmitter.auto_dimmer.timer = 20500; }, 0, "00:20",
         [] { return Transmitter.auto_dimmer.timer; }, 20500},
        {PREALERT, [] { Transmitter.countdown_timer_settings.prealert_time = 60000; }, 1, "01:00",
         [] { return Transmitter.countdown_timer_settings.prealert_time; }, 60000},
        {PREALERT_IVAL, [] { Transmitter.countdown_timer_settings.prealert_interval = 10000; }, 2, "15",
         [] { return (u32)Transmitter.countdown_timer_settings.prealert_interval; }, 15000},
        {PREALERT_IVAL, [] { Transmitter.countdown_timer_settings.prealert_interval = 1000; }, -1, "Off",
         [] { return (u32)Transmitter.countdown_timer_settings.prealert_interval; }, 0},
        // The unit bits leave the other bits of the byte alone.
        {TELEMTEMP, [] { Transmitter.telem = TELEMUNIT_FEET | 1; }, 1, "Fahren", [] { return (u32)Transmitter.telem; },
         TELEMUNIT_FAREN | TELEMUNIT_FEET | 1},
        {TELEMLEN, [] { Transmitter.telem = TELEMUNIT_FAREN | TELEMUNIT_FEET; }, -1, "Meter",
         [] { return (u32)Transmitter.telem; }, TELEMUNIT_FAREN},
    };
    for (const Case& c : cases) {
        // Row and expected text together identify a failing case, since one row appears in several
        // of them.
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.shown);
        c.set();
        // The step changes the setting as well as returning its text, so it has to come before the
        // stored value is read.
        EXPECT_EQ(step(c.item, c.dir), c.shown);
        EXPECT_EQ(c.get(), c.stored);
    }
}

TEST_F(TxConfigure, DimmerOffGreysOutItsTarget)
{
    open();
    // To "Dimmer time", then one row on: "Dimmer target" in view.
    taps(BUT_DOWN, 11);
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_NE(select_of(DIMVAL), nullptr);
    EXPECT_TRUE(GUI_IsTextSelectEnabled(&select_of(DIMVAL)->header));
    tap(BUT_UP);
    ASSERT_EQ(GUI_GetSelected(), &select_of(DIMTIME)->header);
    tap(BUT_LEFT);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, 0u);
    tap(BUT_DOWN);
    ASSERT_NE(select_of(DIMVAL), nullptr);
    EXPECT_FALSE(GUI_IsTextSelectEnabled(&select_of(DIMVAL)->header));
    // Greyed out, it keeps its value and still shows it.
    EXPECT_EQ(Transmitter.auto_dimmer.backlight_dim_value, 3);
    page_test::expect_frame("txcfg_dimmer_off");
    // The number of presses back to the row is not assumed. The limit of three keeps the loop
    // finite, and if the row were not reached the timer check below would fail.
    for (int i = 0; i < 3 && GUI_GetSelected() != &select_of(DIMTIME)->header; i++)
        tap(BUT_UP);
    tap(BUT_RIGHT);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, 5000u);
    EXPECT_TRUE(GUI_IsTextSelectEnabled(&select_of(DIMVAL)->header));
}

// Goes through calibration twice: left at the second step, it must restore the old values, and
// carried to the end, it must store new ones.
TEST_F(TxConfigure, CalibrationShowsItsStepsAndExitKeepsTheOldOne)
{
    // Three distinct values, in the order max, min, zero, so the checks after the first Exit can
    // tell a kept calibration from a changed or mixed-up one.
    for (auto& c : Transmitter.calibration)
        c = {900, 100, 500};
    open();
    tap(BUT_DOWN);
    tap(BUT_ENTER);
    run(100);
    EXPECT_EQ(PAGE_GetModal(), 1);
    page_test::expect_frame("txcfg_calibrate_center");
    tap(BUT_ENTER);
    page_test::expect_frame("txcfg_calibrate_maxmin");
    tap(BUT_EXIT);
    run(100);
    EXPECT_EQ(PAGE_GetModal(), 0);
    EXPECT_EQ(header(), "Configure");
    for (auto& c : Transmitter.calibration) {
        EXPECT_EQ(c.max, 900);
        EXPECT_EQ(c.min, 100);
        EXPECT_EQ(c.zero, 500);
    }

    // To the end: "Calibration done.", and Exit there keeps the new one.
    tap(BUT_DOWN);
    tap(BUT_ENTER);
    run(100);
    tap(BUT_ENTER);
    run(200);
    tap(BUT_ENTER);
    page_test::expect_frame("txcfg_calibrate_done");
    tap(BUT_EXIT);
    run(100);
    EXPECT_EQ(header(), "Configure");
    // Checks only that the old minimum has been replaced, without expecting a particular new
    // reading.
    EXPECT_NE(Transmitter.calibration[0].min, 100);
}

}  // namespace
