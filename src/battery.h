#pragma once
// Battery watch: the low-battery alarm and, below the critical voltage,
// one last save before the file system is write-protected.
#include "types.h"

// Bits of the BATTERY_Check result.
enum BatteryWarned {
    BATTERY_CRITICAL = 0x01,  // saved and write-protected; nothing more is saved
    BATTERY_LOW = 0x02,       // the alarm repeats every batt_warning_interval
};

// One check of the supply voltage, every 100 ms from the main loop and at
// power-off; returns the BatteryWarned bits now in force.
u8 BATTERY_Check(void);

// What entering and leaving the critical state does. Tests replace them
// to see the saves happen; null restores the firmware's own.
struct BatteryActions {
    u8 (*save_model)(void);
    u8 (*save_tx)(void);
    void (*write_enable)(unsigned enable);
};
void BATTERY_SetActions(const struct BatteryActions* actions);
// Forget any low or critical state (a fresh power-on), for tests.
void BATTERY_Reset(void);
