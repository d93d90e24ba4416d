// Minimal stand-ins for functions that start-up and the main loop call but
// whose modules have not landed yet. Each does the least that keeps
// start-up right and is deleted when its module arrives.
#include <cctype>
#include <cstring>

#include "target.h"
#include "buttons.h"
#include "music.h"
#include "mixer.h"
#include "config/tx.h"
#include "config/model.h"
#include "config/hardware.h"
#include "mixer_standard.h"
#include "target/common/emu/fltk.h"

// ---- placeholder until config/tx lands --------------------------------------
// The default table of the transmitter settings, so that current_model is
// never 0, and no extra switches fitted.
void CONFIG_LoadTx(void)
{
    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.current_model = 1;
    Transmitter.music_shutdown = 0;
    Transmitter.mode = MODE_2;
    Transmitter.brightness = 5;
    Transmitter.contrast = 5;
    Transmitter.volume = 10;
    Transmitter.batt_alarm = 4100;
    Transmitter.batt_critical = 3900;
    Transmitter.batt_warning_interval = 30;
    Transmitter.splash_delay = 35;
    Transmitter.auto_dimmer.timer = 20000;
    Transmitter.countdown_timer_settings.prealert_time = 30000;
    Transmitter.countdown_timer_settings.prealert_interval = 10000;
    Transmitter.countdown_timer_settings.timeup_interval = 10000;
    CHAN_SetSwitchCfg("");
    // The board's module pins, which the hardware file may override.
    MCU_InitModules();
    CONFIG_LoadHardware();
}
u8 CONFIG_SaveTxIfNeeded(void) { return 1; }  // placeholder until config/tx lands

// ---- placeholder until mixer_standard lands -------------------------------
// Advanced mode only: standard-mode models load as they are stored.
void STDMIXER_Preset(void) {}
void STDMIXER_SetChannelOrderByProtocol(void) {}
const char* STDMIXER_ModeName(int mode) { return mode == 0 ? "Advanced" : "Standard"; }

// ---- placeholders until battery/autodimmer land ------------------------------
u8 BATTERY_Check(void) { return 0; }
void AUTODIMMER_Init(void) {}
void AUTODIMMER_Update(void) {}

// ---- placeholders until gui and pages land -------------------------------
void PAGE_Init(void) {}
void PAGE_Event(void) {}

