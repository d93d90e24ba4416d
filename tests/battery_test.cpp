// The battery watch on the headless board's settable voltage: the alarm
// tune and its interval (also across the clock's wrap), and the one save
// on entering the critical state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battery.h"
#include "config/tx.h"
#include "headless.h"
#include "pages/128x64x1/pages.h"
#include "support/console_capture.h"
#include "support/music_log.h"
#include "target.h"

namespace {

const char* const CRITICAL_TEXT = "Battery too low,\ncan't save!";

unsigned model_saves, tx_saves, protects, unprotects;
u8 count_model_save(void) { return ++model_saves, 1; }
u8 count_tx_save(void) { return ++tx_saves, 1; }
void count_write_enable(unsigned enable) { ++(enable ? unprotects : protects); }
const BatteryActions counting = {count_model_save, count_tx_save, count_write_enable};

unsigned occurrences(const std::string& text, const std::string& what)
{
    unsigned n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

class Battery : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Transmitter;
        memset(&Transmitter, 0, sizeof(Transmitter));
        Transmitter.batt_alarm = 4100;
        Transmitter.batt_critical = 3900;
        Transmitter.batt_warning_interval = 30;
        model_saves = tx_saves = protects = unprotects = 0;
        BATTERY_SetActions(&counting);
        BATTERY_Reset();
        // The low-battery dialog opens over an empty screen.
        objHEAD = nullptr;
        objSELECTED = nullptr;
        objDIALOG = nullptr;
        MusicLog_Begin();
        HEADLESS_SetMs(1000000);
    }
    void TearDown() override
    {
        MusicLog_End();
        // Closes the dialog and its hold on the buttons.
        PAGE_Release();
        HEADLESS_SetVoltage(5100);
        BATTERY_SetActions(nullptr);
        BATTERY_Reset();
        Transmitter = saved_;
    }
    // `ms` of main loop at `mv`: one check every 100 ms, the first at once.
    // Returns the battery alarms played meanwhile.
    unsigned run(u16 mv, u32 ms)
    {
        HEADLESS_SetVoltage(mv);
        MusicLog_Clear();
        for (u32 t = 0; t < ms; t += 100) {
            last_ = BATTERY_Check();
            HEADLESS_AddMs(100);
        }
        return MusicLog_Count(MUSIC_BATT_ALARM);
    }
    u8 last_ = 0;
    struct Transmitter saved_;
};

TEST_F(Battery, LowVoltageAlarmsAtOnceThenEveryIntervalUntilWellAboveTheThreshold)
{
    EXPECT_EQ(run(5100, 60000), 0u);
    EXPECT_EQ(last_, 0);
    // At once, then at 30 s and 60 s.
    EXPECT_EQ(run(4000, 60100), 3u);
    EXPECT_EQ(last_, BATTERY_LOW);
    // Back above the threshold but within the hysteresis: still low.
    EXPECT_EQ(run(4300, 30000), 1u);
    EXPECT_EQ(last_, BATTERY_LOW);
    EXPECT_EQ(run(4301, 60000), 0u);
    EXPECT_EQ(last_, 0);
    // A new dip alarms at once again.
    EXPECT_EQ(run(4099, 100), 1u);
    EXPECT_EQ(model_saves + tx_saves + protects, 0u);
}

TEST_F(Battery, AlarmIntervalHoldsAcrossTheClockWrap)
{
    // The first alarm 10 s before the wrap; the next are due past it.
    HEADLESS_SetMs(0xFFFFFFFFu - 10000);
    EXPECT_EQ(run(4000, 100), 1u);
    EXPECT_EQ(run(4000, 29800), 0u);
    EXPECT_EQ(run(4000, 200), 1u);
    EXPECT_EQ(run(4000, 29800), 0u);
    EXPECT_EQ(run(4000, 200), 1u);
}

TEST_F(Battery, CriticalVoltageSavesOnceWriteProtectsAndWarns)
{
    ConsoleCapture console;
    run(3899, 1000);
    EXPECT_EQ(last_, BATTERY_CRITICAL | BATTERY_LOW);
    EXPECT_EQ(model_saves, 1u);
    EXPECT_EQ(tx_saves, 1u);
    EXPECT_EQ(protects, 1u);
    // Recoveries within the hysteresis and new dips do nothing more.
    run(4100, 1000);
    run(3850, 1000);
    EXPECT_EQ(last_ & BATTERY_CRITICAL, BATTERY_CRITICAL);
    EXPECT_EQ(model_saves, 1u);
    EXPECT_EQ(unprotects, 0u);
    std::string text = console.finish();
    EXPECT_EQ(occurrences(text, CRITICAL_TEXT), 1u) << text;

    // Well above: writable again, and a new dip saves again.
    run(4101, 100);
    EXPECT_EQ(last_ & BATTERY_CRITICAL, 0);
    EXPECT_EQ(unprotects, 1u);
    run(3899, 100);
    EXPECT_EQ(model_saves, 2u);
    EXPECT_EQ(tx_saves, 2u);
    EXPECT_EQ(protects, 2u);
}

}  // namespace
