#pragma once
// Every button up, and the button module's last change in the past
// whatever clock earlier tests left behind: a scan sees a bit no handler
// listens to go down and up, a long way after the clock of before.
#include "buttons.h"
#include "headless.h"
#include "target.h"
#include "panel.h"

inline void settle_buttons(void)
{
    const u32 spare_bit = 1u << 20;  // no handler listens to it
    const u32 scan_ms = 5;
    HEADLESS_SetMs(CLOCK_getms() + 0x30000000u);
    gui.buttons = spare_bit;
    BUTTON_Handler();
    HEADLESS_AddMs(scan_ms);
    gui.buttons = 0;
    BUTTON_Handler();
    HEADLESS_AddMs(scan_ms);
}
