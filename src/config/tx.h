#pragma once
// The transmitter settings record (tx.ini and the hardware file).
#include "types.h"

#define NUM_TX_MODULES 5
#define NUM_STICKS 4

enum ExtraHardware {
    VIBRATING_MOTOR = 0x01,
    FORCE_MODULES = 0x02,
};

enum Mode {
    MODE_1 = 1,
    MODE_2 = 2,
    MODE_3 = 3,
    MODE_4 = 4,
};

struct mcu_pin {
    u32 port;  // 0 = module absent
    u16 pin;
};

struct StickCalibration {
    u16 max;
    u16 min;
    u16 zero;
};

struct TouchCalibration {
    s32 xscale;
    s32 yscale;
    s32 xoffset;
    s32 yoffset;
};

struct AutoDimmer {
    u32 timer;  // idle milliseconds before dimming; 0 = never
    u8 backlight_dim_value;
};

struct CountDownTimerSettings {
    u32 prealert_time;      // ms
    u16 prealert_interval;  // ms
    u16 timeup_interval;    // ms
};

struct Transmitter {
    u8 current_model;
    u8 language;
    u8 brightness;
    u8 contrast;
    u8 telem;
    u8 music_shutdown;
    u8 extra_hardware;
    enum Mode mode;
    u16 batt_alarm;
    u8 power_alarm;
    u16 batt_critical;
    u16 batt_warning_interval;
    u8 splash_delay;
    u8 volume;
    u8 vibration_state;
    u32 ignore_src;  // bit n: input n does not exist on this transmitter
    struct mcu_pin module_enable[NUM_TX_MODULES];
    u8 module_poweramp;
    u32 txid;
    struct StickCalibration calibration[NUM_STICKS];
    struct TouchCalibration touch;
    struct AutoDimmer auto_dimmer;
    struct CountDownTimerSettings countdown_timer_settings;
};

extern struct Transmitter Transmitter;

// The transmitter settings file (config/tx.cpp).
// The defaults, then the hardware file, then "tx.ini"; a missing or damaged
// file leaves what was read so far. The record as loaded is the reference
// for CONFIG_SaveTxIfNeeded.
void CONFIG_LoadTx(void);
// Writes the whole record (without the hardware fields) to "tx.ini"; 1
// when the file was replaced, 0 with the old file kept as it was.
u8 CONFIG_WriteTx(void);
// 1 when nothing needed saving or the save succeeded; a failed save stays
// pending and is tried again at the next call.
u8 CONFIG_SaveTxIfNeeded(void);
