// This target's inputs: four sticks, HOLD, FMODE and the optional SW A/B.
#include <cstring>

#include "target.h"
#include "panel.h"
#include "keys.h"
#include "panel_file.h"
#include "config/tx.h"

enum {
    INPUT_AILERON = 1,
    INPUT_ELEVATOR,
    INPUT_THROTTLE,
    INPUT_RUDDER,
    INPUT_HOLD0,
    INPUT_HOLD1,
    INPUT_FMOD0,
    INPUT_FMOD1,
    INPUT_SWA0,
    INPUT_SWA1,
    INPUT_SWA2,
    INPUT_SWB0,
    INPUT_SWB1,
    INPUT_SWB2,
};

// ignore_src values for the supported "extra-switches" settings.
#define SWITCHES_NONE 0x7E00
#define SWITCHES_2X2 0x4800
#define SWITCHES_3X1 0x7000
#define SWITCHES_3X2 0x0000

static s16 stick_value(int step) { return (s16)(step * 2000 - 10000); }

static s16 on_off(bool on) { return on ? 10000 : -10000; }

// Position `pos` (0..2) of an optional switch whose counter is `counter`.
static s16 extra_switch(int counter, int pos, bool is_switch_a)
{
    switch (Transmitter.ignore_src) {
    case SWITCHES_2X2:
        if (pos == 2)
            return -10000;
        return on_off((counter % 2) == pos);
    case SWITCHES_3X1:
        if (!is_switch_a)
            return -10000;
        return on_off((counter % 3) == pos);
    case SWITCHES_3X2:
        return on_off((counter % 3) == pos);
    default:
        return -10000;
    }
}

// A key pressed and let go between two scans (a quick tap, a busy host)
// still counts as held for the next scan, so no press is lost.
u32 ScanButtons(void)
{
    const u32 buttons = gui.buttons | gui.tapped;
    gui.tapped = 0;
    return buttons;
}

// The stick or switch of the panel that input `channel` reads; null for
// a number that is no input.
static int* control_of(int channel)
{
    switch (channel) {
    case INPUT_AILERON:  return &gui.aileron;
    case INPUT_ELEVATOR: return &gui.elevator;
    case INPUT_THROTTLE: return &gui.throttle;
    case INPUT_RUDDER:   return &gui.rudder;
    case INPUT_HOLD0:
    case INPUT_HOLD1:    return &gui.rud_dr;
    case INPUT_FMOD0:
    case INPUT_FMOD1:    return &gui.gear;
    case INPUT_SWA0:
    case INPUT_SWA1:
    case INPUT_SWA2:     return &gui.ele_dr;
    case INPUT_SWB0:
    case INPUT_SWB1:
    case INPUT_SWB2:     return &gui.ail_dr;
    default:             return nullptr;
    }
}

static u32 input_bit(int channel) { return 1u << (channel - 1); }

s16 CHAN_ReadInput(int channel)
{
    if (control_of(channel) && (gui.exact & input_bit(channel)))
        return gui.exact_value[channel - 1];
    switch (channel) {
    case INPUT_AILERON:  return stick_value(gui.aileron);
    case INPUT_ELEVATOR: return stick_value(gui.elevator);
    case INPUT_THROTTLE: return stick_value(gui.throttle);
    case INPUT_RUDDER:   return stick_value(gui.rudder);
    case INPUT_HOLD0:    return on_off(gui.rud_dr % 2 == 0);
    case INPUT_HOLD1:    return on_off(gui.rud_dr % 2 == 1);
    case INPUT_FMOD0:    return on_off(gui.gear % 3 == 0);
    case INPUT_FMOD1:    return on_off(gui.gear % 3 != 0);
    case INPUT_SWA0:
    case INPUT_SWA1:
    case INPUT_SWA2:
        return extra_switch(gui.ele_dr, channel - INPUT_SWA0, true);
    case INPUT_SWB0:
    case INPUT_SWB1:
    case INPUT_SWB2:
        return extra_switch(gui.ail_dr, channel - INPUT_SWB0, false);
    default:
        return 0;
    }
}

int EMU_SetInput(int input, s16 value)
{
    int* control = control_of(input);
    if (!control || value < -10000 || value > 10000)
        return 0;
    gui.exact_value[input - 1] = value;
    gui.exact |= input_bit(input);
    if (input <= INPUT_RUDDER)
        *control = (value + 10000 + 1000) / 2000;  // the nearest step
    return 1;
}

void EMU_ControlMoved(const int* control)
{
    for (int channel = INPUT_AILERON; channel <= INPUT_SWB2; channel++) {
        if (control_of(channel) == control)
            gui.exact &= ~input_bit(channel);
    }
}

// Once the transmitter settings give the stick mode, and only on a
// complete panel.
void CHAN_PlaceSticks(void)
{
    if (!gui.init)
        return;
    gui.init = 0;
    set_stick_positions();
    EMU_RestorePanel();
}

// There is no separate raw form on the desktop.
s32 CHAN_ReadRawInput(int channel) { return CHAN_ReadInput(channel); }

void CHAN_SetSwitchCfg(const char* str)
{
    if (strcmp(str, "3x2") == 0)
        Transmitter.ignore_src = SWITCHES_3X2;
    else if (strcmp(str, "2x2") == 0)
        Transmitter.ignore_src = SWITCHES_2X2;
    else if (strcmp(str, "3x1") == 0)
        Transmitter.ignore_src = SWITCHES_3X1;
    else
        Transmitter.ignore_src = SWITCHES_NONE;
}
