// Backlight dimmer.
#include "autodimmer.h"

#include "target.h"
#include "config/tx.h"

static u32 last_time;  // last button press, or the moment of dimming
static enum AutoDimmerState auto_dimmer_state;

// Dimming to a level at or above the normal one would be no dimming.
static int dimmer_enabled(void)
{
    return Transmitter.auto_dimmer.timer != 0 && Transmitter.auto_dimmer.backlight_dim_value < Transmitter.brightness;
}

void AUTODIMMER_Init(void)
{
    last_time = CLOCK_getms();
    auto_dimmer_state = AUTODIMMER_STOP;
}

void AUTODIMMER_Check(void)
{
    last_time = CLOCK_getms();
    if (dimmer_enabled() && auto_dimmer_state == AUTODIMMER_START) {
        BACKLIGHT_Brightness(Transmitter.brightness);
        auto_dimmer_state = AUTODIMMER_STOP;
    }
}

void AUTODIMMER_Update(void)
{
    if (!dimmer_enabled() || auto_dimmer_state == AUTODIMMER_START)
        return;
    u32 now = CLOCK_getms();
    // The unsigned difference stays right across the clock's wrap.
    if (now - last_time >= Transmitter.auto_dimmer.timer) {
        last_time = now;
        BACKLIGHT_Brightness(Transmitter.auto_dimmer.backlight_dim_value);
        auto_dimmer_state = AUTODIMMER_START;
    }
}
