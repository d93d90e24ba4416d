// Battery watch, run from the main loop every 100 ms.
#include "battery.h"

#include "target.h"
#include "music.h"
#include "config/model.h"
#include "config/tx.h"
#include "pages/128x64x1/system_dialogs.h"

// Both thresholds clear only this far above them, so a voltage hovering
// at a threshold does not toggle the state on every check.
#define HYSTERESIS_MV 200

static const struct BatteryActions default_actions = {
    CONFIG_SaveModelIfNeeded,
    CONFIG_SaveTxIfNeeded,
    SPI_FlashBlockWriteEnable,
};
static const struct BatteryActions* actions = &default_actions;

static u8 warned;
static u32 next_battery_warning;

void BATTERY_SetActions(const struct BatteryActions* a) { actions = a ? a : &default_actions; }

void BATTERY_Reset(void)
{
    warned = 0;
    next_battery_warning = 0;
}

u8 BATTERY_Check(void)
{
    u16 voltage = (u16)PWR_ReadVoltage();
    u32 now = CLOCK_getms();

    if (voltage < Transmitter.batt_alarm && !(warned & BATTERY_LOW)) {
        warned |= BATTERY_LOW;
        next_battery_warning = now;  // sound the first alarm at once
    } else if (voltage > Transmitter.batt_alarm + HYSTERESIS_MV) {
        warned &= ~BATTERY_LOW;
    }
    // The due time may lie past the clock's wrap; compare by distance.
    if ((warned & BATTERY_LOW) && CLOCK_IsDue(now, next_battery_warning)) {
        MUSIC_Play(MUSIC_BATT_ALARM);
        next_battery_warning = now + (u32)Transmitter.batt_warning_interval * 1000u;
    }

    if (voltage < Transmitter.batt_critical && !(warned & BATTERY_CRITICAL)) {
        // The last chance to keep the changes: save, then protect the
        // file system from writes a failing supply could corrupt.
        actions->save_model();
        actions->save_tx();
        actions->write_enable(0);
        warned |= BATTERY_CRITICAL;
        PAGE_ShowLowBattDialog();
    } else if (voltage > Transmitter.batt_critical + HYSTERESIS_MV && (warned & BATTERY_CRITICAL)) {
        warned &= ~BATTERY_CRITICAL;
        actions->write_enable(1);
    }
    return warned;
}
