// The trim buttons: their registration, the stepping of a trim on a press,
// a long press and its repeats, trims used as switches, and the beeps that
// tell the pilot where a trim stands without looking. The values they step
// are the ones the channel computation reads (MIXER_GetTrim).
#include "mixer.h"
#include "buttons.h"
#include "target.h"
#include "config/model.h"
#include "config/tx.h"

#define TRIM_MUSIC_GAP_MS 150
#define TRIM_BEEP_MS 100
#define TRIM_CENTRE_HZ 3951

static struct buttonAction button_action;
static u32 last_trim_music_time;  // CLOCK_getms() of the last off-centre trim beep

// Mask of a button number; 0 for none and for numbers no button has.
static u32 button_mask(unsigned button)
{
    return (button >= 1 && button < BUT_LAST) ? CHAN_ButtonMask(button) : 0u;
}

void MIXER_RegisterTrimButtons(void)
{
    u32 buttons = 0;
    for (unsigned i = 0; i < NUM_TRIMS; i++)
        buttons |= button_mask(Model.trims[i].pos) | button_mask(Model.trims[i].neg);
    BUTTON_RegisterCallback(&button_action, buttons, BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS,
                            MIXER_UpdateTrim, nullptr);
}

static void trim_beep(unsigned freq)
{
    SOUND_SetFrequency(freq, Transmitter.volume * 10u);
    SOUND_StartWithoutVibrating(TRIM_BEEP_MS, nullptr);
}

// Trim buttons used as a switch: the trim value reads +-100.
static void _trim_as_switch(unsigned flags, struct Trim* trim, s8* value, bool is_neg)
{
    switch (trim->step) {
    case TRIM_MOMENTARY:
        if (flags & BUTTON_PRESS)
            *value = 100;
        else if (flags & BUTTON_RELEASE)
            *value = -100;
        break;
    case TRIM_ONOFF:
        if (flags & BUTTON_PRESS)
            *value = is_neg ? -100 : 100;
        break;
    case TRIM_TOGGLE:
        if (flags & BUTTON_PRESS)
            *value = (*value == -100) ? 100 : -100;
        break;
    default:
        break;
    }
}

unsigned MIXER_UpdateTrim(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    const s32 base = (flags & BUTTON_LONGPRESS) ? 9 : 1;
    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        struct Trim* trim = &Model.trims[i];
        const u32 neg = button_mask(trim->neg);
        const u32 pos = button_mask(trim->pos);
        if (!(buttons & (neg | pos)))
            continue;
        const bool is_neg = (buttons & neg) != 0;
        s8* value = MIXER_GetTrim(i);
        if (trim->step > 190) {
            _trim_as_switch(flags, trim, value, is_neg);
            continue;
        }
        if (flags & BUTTON_RELEASE)
            continue;

        s32 step;
        if (trim->step >= 100)
            step = trim->step - 90;
        else if (trim->step <= 10)
            step = base;
        else
            step = trim->step * base / 10;
        if (is_neg)
            step = -step;

        const s32 old = *value;
        s32 now = old + step;
        bool at_end = true;
        if ((old > 0 && now <= 0) || (old < 0 && now >= 0))
            now = 0;
        else if (now > 100)
            now = 100;
        else if (now < -100)
            now = -100;
        else
            at_end = false;
        *value = (s8)now;
        // Holding a trim stops at the centre and at the ends.
        if (at_end && (flags & BUTTON_LONGPRESS))
            BUTTON_InterruptLongPress();

        if (now == 0) {
            trim_beep(TRIM_CENTRE_HZ);
            continue;
        }
        const u32 ms = CLOCK_getms();
        // Unsigned difference: correct across the 2^32 wrap of the clock.
        if ((u32)(ms - last_trim_music_time) > TRIM_MUSIC_GAP_MS) {
            last_trim_music_time = ms;
            unsigned freq;
            if (step > 8 || step < -8)
                freq = 1000 + 10 * (unsigned)(now < 0 ? -now : now);
            else
                freq = ((step > 0) == (now > 0)) ? 1300 : 1000;
            trim_beep(freq);
        }
    }
    return 1;
}
