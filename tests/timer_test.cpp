/*
 * Exercises the timer and inactivity-alarm code on an emulated clock, with no real waiting. A
 * fixture test fills in Model and Transmitter, calls TIMER_Init when it uses timers, sets input
 * values, then advances time through run(), which moves the clock 100 ms and calls TIMER_Update
 * once per step. Results are read back through TIMER_GetValue, Model itself and the count of tunes
 * in the music log. Because start_at() wipes the configuration, the inputs and the log, it has to
 * come before a test's own settings. The string formatting tests need none of this state and run
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "panel.h"
#include "headless.h"
#include "mixer.h"
#include "music.h"
#include "support/music_log.h"
#include "timer.h"

namespace {

#define INP_THROTTLE 3
#define SRC_CH1 15

struct Played {
    s32 value;  // timer value after the step that played it
    enum Music music;
    bool operator==(const Played&) const = default;
};

class Timers : public ::testing::Test {
protected:
    void SetUp() override
    {
        MusicLog_Begin();
        start_at(1000000);
    }
    void TearDown() override { MusicLog_End(); }

    // Also called inside table loops, so that each case begins from zeroed settings and inputs.
    // Anything a test put into Model or Transmitter earlier is lost and must be set again
    // afterwards. The emulated panel is not touched.
    void start_at(u32 ms)
    {
        memset(&Model, 0, sizeof(Model));
        memset(&Transmitter, 0, sizeof(Transmitter));
        Transmitter.mode = MODE_1;
        // Clears indices 0 to 44, so that a source driven by one case cannot influence the next
        // one.
        for (int i = 0; i < 45; i++)
            MIXER_GetInputs()[i] = 0;
        HEADLESS_SetMs(ms);
        MusicLog_Clear();
    }

    // Writes the input directly. The tests rely on the value staying in place over the following
    // run() calls until it is set again.
    static void set_source(unsigned n, s16 value) { MIXER_GetInputs()[n] = value; }

    // One main-loop step of 100 ms per call; returns the tunes played,
    // each with the value of `watch` right after its step.
    std::vector<Played> run(unsigned ms, unsigned watch = 0)
    {
        std::vector<Played> played;
        // A duration that is not a multiple of 100 is rounded up to a whole step: 150 gives two
        // steps, 0 gives none.
        for (unsigned t = 0; t < ms; t += 100) {
            unsigned before[MUSIC_TOTAL];
            // The log is read here only as a count per tune, so the tunes of a step are found by
            // comparing the counts before and after it. Several tunes in one step come out in enum
            // order, not in the order they were played.
            for (int m = 0; m < MUSIC_TOTAL; m++)
                before[m] = MusicLog_Count((enum Music)m);
            // The clock moves before the update, so the first update of a run already sees 100 ms
            // elapsed.
            HEADLESS_AddMs(100);
            TIMER_Update();
            for (int m = 0; m < MUSIC_TOTAL; m++)
                for (unsigned k = before[m]; k < MusicLog_Count((enum Music)m); k++)
                    played.push_back({TIMER_GetValue(watch), (enum Music)m});
        }
        return played;
    }
};

TEST_F(Timers, StopwatchRunsWhileThrottleIsAboveItsBottomTenth)
{
    // The fields in order are the run source, the reset source, the start value in seconds, the
    // stored value in milliseconds and the type. A source of 0 means none.
    Model.timer[0] = Timer{INP_THROTTLE, 0, 0, 0, TIMER_STOPWATCH};
    TIMER_Init();
    set_source(INP_THROTTLE, -10000);
    run(500);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(INP_THROTTLE, -9000);  // exactly -90 % is still off
    run(500);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    set_source(INP_THROTTLE, -8999);
    run(100);  // the starting step counts from its own time
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
    set_source(INP_THROTTLE, -9500);
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), 1000);  // stopped, value kept
    set_source(INP_THROTTLE, 10000);
    // As before, the step that starts the timer adds nothing, so only the next 300 ms are added to
    // the 1000 kept.
    run(100);
    run(300);
    EXPECT_EQ(TIMER_GetValue(0), 1300);
}

TEST_F(Timers, SourcesReadInputsAndChannelsHonouringInversion)
{
    struct Case {
        u8 src;
        unsigned set;
        s16 value;
        bool runs;
    };
    // The low seven bits of src select the input and bit 7 inverts it. Inverted, 9500 acts as
    // -9500, which is below the -9000 threshold, so the timer stays off; -9500 acts as 9500 and
    // runs.
    const Case cases[] = {
        {INP_THROTTLE, INP_THROTTLE, 0, true},
        {0x80 | INP_THROTTLE, INP_THROTTLE, 9500, false},
        {0x80 | INP_THROTTLE, INP_THROTTLE, -9500, true},
        {SRC_CH1, SRC_CH1, 9500, true},
        {0x80 | SRC_CH1, SRC_CH1, 9500, false},  // 0x8F: Ch1 inverted
        {0x80 | SRC_CH1, SRC_CH1, -9500, true},
        {SRC_CH1 + 12, SRC_CH1 + 12, 5000, true},  // a virtual channel
        {44, 44, -9500, false},                    // the last trainer input
    };
    for (const Case& c : cases) {
        start_at(5000);
        Model.timer[1] = Timer{c.src, 0, 0, 0, TIMER_STOPWATCH};
        TIMER_Init();
        set_source(c.set, c.value);
        run(100);
        // Only these 200 ms count, because the step before was used up by starting.
        run(200);
        EXPECT_EQ(TIMER_GetValue(1), c.runs ? 200 : 0)
            << "src 0x" << std::hex << (int)c.src << std::dec << " at " << c.value;
    }
}

TEST_F(Timers, StartStopTogglesOnlyNonProportionalTimers)
{
    Model.timer[0] = Timer{0, 0, 0, 0, TIMER_STOPWATCH};
    Model.timer[1] = Timer{0, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    run(300);
    EXPECT_EQ(TIMER_GetValue(0), 0);
    TIMER_StartStop(0);
    TIMER_StartStop(1);
    // The toggle happens between steps, so all 700 ms count. A timer started by its source loses
    // the step in which the start is noticed.
    run(700);
    EXPECT_EQ(TIMER_GetValue(0), 700);
    TIMER_StartStop(0);
    run(500);
    EXPECT_EQ(TIMER_GetValue(0), 700);
    EXPECT_EQ(TIMER_GetValue(1), 0);  // no source: stands still, never toggled
}

TEST_F(Timers, ProportionalSpeedFollowsSourceMagnitude)
{
    struct Case {
        s16 value;
        s32 after_1s;
    };
    // The sign is ignored, anything beyond 10000 counts as full speed, and fractions of a percent
    // are dropped: 2550 gives 250 ms per second rather than 255, and 99 gives nothing.
    for (Case c : {Case{5000, 500}, Case{-5000, 500}, Case{0, 0}, Case{10000, 1000},
                   Case{-10000, 1000}, Case{12500, 1000}, Case{99, 0}, Case{2550, 250}}) {
        start_at(20000);
        Model.timer[2] = Timer{SRC_CH1, 0, 0, 0, TIMER_STOPWATCH_PROP};
        Model.timer[3] = Timer{SRC_CH1, 0, 30, 0, TIMER_COUNTDOWN_PROP};
        TIMER_Init();
        set_source(SRC_CH1, c.value);
        // Unlike a switched timer, a proportional one has no starting step to lose: at full
        // deflection all ten steps count and give 1000.
        run(1000);
        EXPECT_EQ(TIMER_GetValue(2), c.after_1s) << "source " << c.value;
        EXPECT_EQ(TIMER_GetValue(3), 30000 - c.after_1s) << "source " << c.value;
    }
}

TEST_F(Timers, ProportionalTimerWithoutSourceStandsStill)
{
    // A later source-less proportional timer must not take the rate of an
    // earlier one.
    Model.timer[0] = Timer{SRC_CH1, 0, 0, 0, TIMER_STOPWATCH_PROP};
    Model.timer[1] = Timer{0, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    set_source(SRC_CH1, 10000);
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
    EXPECT_EQ(TIMER_GetValue(1), 0);
}

TEST_F(Timers, CountdownWarnsBeforeZeroAndAlarmsAtAndAfterIt)
{
    // In order: how long before zero the warnings begin, the interval between warnings, and the
    // interval between alarms after zero, all in milliseconds.
    Transmitter.countdown_timer_settings = CountDownTimerSettings{30000, 10000, 10000};
    Model.timer[2] = Timer{0, 0, 60, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    EXPECT_EQ(TIMER_GetValue(2), 60000);
    TIMER_StartStop(2);
    // Runs from 60000 down to -35000, which stops short of the next alarm at -40000. The alarm
    // tune belongs to the timer's index: timer 2 plays MUSIC_ALARM3, timer 0 in the next test
    // MUSIC_ALARM1.
    std::vector<Played> played = run(95000, 2);
    const std::vector<Played> expected = {
        {30000, MUSIC_TIMER_WARNING},
        {20000, MUSIC_TIMER_WARNING},
        {10000, MUSIC_TIMER_WARNING},
        {-100, MUSIC_ALARM3},  // the step that leaves zero
        {-10000, MUSIC_ALARM3},
        {-20000, MUSIC_ALARM3},
        {-30000, MUSIC_ALARM3},
    };
    // Must stop the test on a mismatch, since the loop below indexes played by the size of
    // expected and would read past the end of a shorter list.
    ASSERT_EQ(played.size(), expected.size());
    for (size_t k = 0; k < expected.size(); k++) {
        EXPECT_EQ(played[k].value, expected[k].value) << "tune " << k;
        EXPECT_EQ(played[k].music, expected[k].music) << "tune " << k;
    }
    EXPECT_EQ(TIMER_GetValue(2), -35000);
}

TEST_F(Timers, CountdownIntervalsOfZeroSoundOnlyTheZeroAlarm)
{
    struct Case {
        CountDownTimerSettings cd;
        unsigned warnings;
        unsigned alarms;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 1},
        {{30000, 0, 0}, 0, 1},       // no interval: no warnings
        {{0, 10000, 0}, 0, 1},       // no pre-alert window
        {{15000, 5000, 0}, 3, 1},    // at 15 s, 10 s and 5 s
        {{0, 0, 5000}, 0, 1 + 4},    // -5, -10, -15, -20
    };
    for (const Case& c : cases) {
        start_at(7000);
        Transmitter.countdown_timer_settings = c.cd;
        Model.timer[0] = Timer{0, 0, 20, 0, TIMER_COUNTDOWN};
        TIMER_Init();
        TIMER_StartStop(0);
        // From 20 s down to -20 s. With a 5000 ms interval after zero this gives the alarm on
        // leaving zero plus those at -5, -10, -15 and -20 s.
        run(40000);
        EXPECT_EQ(MusicLog_Count(MUSIC_TIMER_WARNING), c.warnings) << c.cd.prealert_time;
        EXPECT_EQ(MusicLog_Count(MUSIC_ALARM1), c.alarms) << c.cd.timeup_interval;
    }
}

TEST_F(Timers, ResetSourceRestartsTheTimer)
{
    const u8 hold0 = 5;
    Model.timer[0] = Timer{SRC_CH1, hold0, 90, 0, TIMER_COUNTDOWN};
    TIMER_Init();
    // start_at() leaves inputs at 0, which a run source treats as on, so the reset source is
    // driven low explicitly before the timer is expected to run.
    set_source(hold0, -10000);
    set_source(SRC_CH1, 10000);
    run(100);
    run(2000);
    EXPECT_EQ(TIMER_GetValue(0), 88000);
    set_source(hold0, 10000);
    run(100);
    EXPECT_EQ(TIMER_GetValue(0), 90000);
    set_source(hold0, -10000);
    run(100);  // stopped by the reset: this step restarts it
    run(500);
    EXPECT_EQ(TIMER_GetValue(0), 89500);
}

// The start value (30 s) and the stored value (777 ms) differ, so loading the wrong field shows
// up. Countdowns take the first, the permanent timer the second, and the stopwatch ignores both.
TEST_F(Timers, ResetLoadsEachTypesStartValue)
{
    Model.timer[0] = Timer{0, 0, 30, 777, TIMER_STOPWATCH};
    Model.timer[1] = Timer{0, 0, 30, 777, TIMER_COUNTDOWN_PROP};
    Model.timer[2] = Timer{0, 0, 30, 777, TIMER_PERMANENT};
    Model.timer[3] = Timer{0, 0, 30, 777, TIMER_COUNTDOWN};
    TIMER_Init();
    EXPECT_EQ(TIMER_GetValue(0), 0);
    EXPECT_EQ(TIMER_GetValue(1), 30000);
    EXPECT_EQ(TIMER_GetValue(2), 777);
    EXPECT_EQ(TIMER_GetValue(3), 30000);
}

TEST_F(Timers, PermanentTimerAccumulatesIntoTheModelAndWrapsAfter99Hours)
{
    Model.timer[3] = Timer{0, 0, 0, 359999000, TIMER_PERMANENT};
    TIMER_Init();
    TIMER_SetValue(0, 5);  // not permanent: ignored
    EXPECT_EQ(TIMER_GetValue(0), 0);
    TIMER_StartStop(3);
    run(800);
    EXPECT_EQ(TIMER_GetValue(3), 359999800);
    EXPECT_EQ(Model.timer[3].val, 359999800u);
    run(100);  // 359999900 is past 99:59:59.899
    // The wrap goes to exactly 0; the excess over the limit is not carried over.
    EXPECT_EQ(TIMER_GetValue(3), 0);
    EXPECT_EQ(Model.timer[3].val, 0u);
    run(300);
    EXPECT_EQ(Model.timer[3].val, 300u);
    TIMER_SetValue(3, 42);
    // Setting the value does not stop a running timer, so the next step adds its 100 ms to 42.
    run(100);
    EXPECT_EQ(Model.timer[3].val, 142u);
}

TEST_F(Timers, RunAcrossTheClockWrap)
{
    // This is 256 ms before the 32-bit clock overflows, so the third 100 ms step crosses zero.
    // Elapsed time has to come from a difference that survives the wrap.
    start_at(0xFFFFFF00u);
    Model.timer[0] = Timer{0, 0, 0, 0, TIMER_STOPWATCH};
    Model.timer[1] = Timer{0, 0, 10, 0, TIMER_COUNTDOWN};
    Model.timer[2] = Timer{SRC_CH1, 0, 0, 0, TIMER_STOPWATCH_PROP};
    TIMER_Init();
    set_source(SRC_CH1, 10000);
    TIMER_StartStop(0);
    TIMER_StartStop(1);
    run(1000);
    EXPECT_EQ(TIMER_GetValue(0), 1000);
    EXPECT_EQ(TIMER_GetValue(1), 9000);
    EXPECT_EQ(TIMER_GetValue(2), 1000);
}

TEST(TimerString, FormatsMinutesAndHours)
{
    struct Case {
        s32 ms;
        const char* text;
    };
    // Milliseconds are cut off, not rounded, and the hours field appears only from 3600000 on.
    // INT_MIN is included because its magnitude does not fit in an s32: 2147483 whole seconds are
    // 596 h, 31 min and 23 s.
    const Case cases[] = {
        {0, "00:00"},           {999, "00:00"},        {59999, "00:59"},
        {-65000, "-01:05"},     {3599999, "59:59"},    {3600000, "01:00:00"},
        {3723000, "01:02:03"},  {-3723000, "-01:02:03"}, {359999899, "99:59:59"},
        {INT_MIN, "-596:31:23"}, {INT_MAX, "596:31:23"},
    };
    for (const Case& c : cases) {
        char str[32];
        TIMER_SetString(str, c.ms);
        EXPECT_STREQ(str, c.text) << c.ms;
    }
}

TEST(TimerString, NamesCountFromOne)
{
    char str[16];
    TIMER_Name(str, 0);
    EXPECT_STREQ(str, "Timer1");
    TIMER_Name(str, 3);
    EXPECT_STREQ(str, "Timer4");
}

// The inactivity alarm reads the emulated panel: sticks in steps of 20 %.
class Inactivity : public Timers {
protected:
    void SetUp() override
    {
        // Has to run first, because it zeroes Transmitter and would erase the power_alarm set
        // below.
        Timers::SetUp();
        gui = Gui{};
        // Positions are steps of 20 %, so 5 is the centre, 6 is +20 % and 0 is full deflection the
        // other way.
        gui.aileron = gui.elevator = gui.rudder = 5;  // centred
        gui.throttle = 0;                             // at the bottom
        Transmitter.power_alarm = 1;
    }
    unsigned shutdowns() { return MusicLog_Count(MUSIC_SHUTDOWN); }
};

TEST_F(Inactivity, SoundsAfterTheIdleTimeThenEveryTwoSeconds)
{
    run(100);  // arms the alarm a minute ahead
    // The clock now stands exactly on the due time. The alarm sounds only once that time has
    // passed, hence one more step.
    run(60000);
    EXPECT_EQ(shutdowns(), 0u);
    run(100);
    EXPECT_EQ(shutdowns(), 1u);
    // Due 2 s later; the 100 ms steps see it passed on the next step.
    run(2000);
    EXPECT_EQ(shutdowns(), 1u);
    run(100);
    EXPECT_EQ(shutdowns(), 2u);
    // Each repeat takes 2100 ms here, the 2 s interval plus the step that sees it passed, so 4200
    // ms holds two.
    run(4200);
    EXPECT_EQ(shutdowns(), 4u);
    gui.aileron = 6;  // 20 %: activity
    run(100);
    gui.aileron = 5;
    run(60000);
    EXPECT_EQ(shutdowns(), 4u);
    run(100);
    EXPECT_EQ(shutdowns(), 5u);
    Transmitter.power_alarm = 0;
    run(120000);
    EXPECT_EQ(shutdowns(), 5u);
}

TEST_F(Inactivity, EachControlCountsAsActivityByStickMode)
{
    struct Case {
        enum Mode mode;
        // Points into the global gui, which is assigned in place for each case, so the pointer
        // stays valid.
        int* control;
        int value;
        bool active;
        const char* what;
    };
    // Sticks hold their offset; the throttle counts only when it moves.
    const Case cases[] = {
        {MODE_1, &gui.aileron, 6, true, "aileron"},
        {MODE_1, &gui.rudder, 4, true, "rudder"},
        {MODE_1, &gui.elevator, 6, true, "elevator mode 1"},
        {MODE_2, &gui.throttle, 6, true, "elevator mode 2 (input 3)"},
        {MODE_1, &gui.throttle, 3, false, "throttle held off centre, mode 1"},
        {MODE_2, &gui.elevator, 3, false, "throttle held off centre, mode 2 (input 2)"},
        {MODE_4, &gui.elevator, 3, false, "throttle held off centre, mode 4 (input 2)"},
    };
    for (const Case& c : cases) {
        start_at(100000);
        gui = Gui{};
        gui.aileron = gui.elevator = gui.rudder = gui.throttle = 5;
        Transmitter.power_alarm = 1;
        Transmitter.mode = c.mode;
        gui.buttons = 1;  // arms the alarm from a known activity
        run(100);
        gui.buttons = 0;
        *c.control = c.value;
        // Longer than the one-minute limit. A stick held off centre keeps renewing the due time,
        // while a throttle held still counts at most once, when it moved, so the alarm sounds
        // before the 70 s are over.
        run(70000);
        EXPECT_EQ(shutdowns() == 0, c.active) << c.what;
        MusicLog_Clear();
    }
}

TEST_F(Inactivity, MovingTheThrottleAndHoldingAButtonCount)
{
    for (int k = 0; k < 30; k++) {
        gui.throttle = (k % 2) ? 1 : 0;  // 20 % steps
        run(2000);
    }
    EXPECT_EQ(shutdowns(), 0u);
    gui.buttons = 1u << 13;
    run(70000);
    EXPECT_EQ(shutdowns(), 0u);
    gui.buttons = 0;
    // The last step with the button held set the due time 60 s ahead; the extra 100 ms passes it.
    run(60100);
    EXPECT_EQ(shutdowns(), 1u);
}

TEST_F(Inactivity, DueTimePastTheWrapIsNotReachedEarly)
{
    // The due time wraps to a small number while the clock is still near its maximum, so a plain
    // "now > due" comparison would sound the alarm at once.
    start_at(0xFFFFFFFFu - 30000);
    Transmitter.power_alarm = 1;
    gui.buttons = 1;
    run(100);  // due at about 30 s past the wrap
    gui.buttons = 0;
    run(59900);
    EXPECT_EQ(shutdowns(), 0u);
    run(200);
    EXPECT_EQ(shutdowns(), 1u);
}

}  // namespace
