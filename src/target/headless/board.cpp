// The headless board's panel, power switch and waits. The main loop's
// waits are where the driver runs: it advances virtual time and feeds the
// script's commands.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "target.h"
#include "emu.h"
#include "panel.h"
#include "main.h"
#include "headless.h"

static u32 held_at_start;
static u32 wakeups;
// Start-up's first wait for the tick comes after the pages are set up.
static bool pages_shown;
// A second power-switch poll with no wait in between is a waiting loop
// (the USB screen, the stick calibration): it gets a millisecond of script.
static bool polled_since_wait;

void HEADLESS_HoldButtons(u32 mask) { held_at_start = mask; }

u32 HEADLESS_Wakeups(void) { return wakeups; }

bool HEADLESS_PagesShown(void) { return pages_shown; }

void HEADLESS_SetVoltage(u16 mv) { EMU_SetVoltage(mv); }

void LCD_Init(void)
{
    memset(&gui, 0, sizeof(gui));
    gui.buttons = held_at_start;
    gui.init = 1;
}

void EMU_ProcessEvents(void) {}

void EMU_RedrawLcd(void) {}

int PWR_CheckPowerSwitch(void)
{
    if (polled_since_wait && HEADLESS_HasScript())
        HEADLESS_DriveOneMs();
    polled_since_wait = true;
    EMU_ProcessEvents();
    return gui.powerdown;
}

void CLOCK_WaitPriority(u8 mask)
{
    pages_shown = true;
    polled_since_wait = false;
    while (!(priority_ready.load() & mask))
        HEADLESS_DriveOneMs();
    wakeups++;
}

void CLOCK_WaitUntil(u32 ms)
{
    polled_since_wait = false;
    while (!CLOCK_IsDue(CLOCK_getms(), ms))
        HEADLESS_DriveOneMs();
}

void EMU_Exit(int status)
{
    CONSOLE_DrainTickLines();
    fflush(stdout);
    fflush(stderr);
    exit(status);
}
