#pragma once
// The headless board: a virtual millisecond clock advanced only by the
// driver, scripted inputs and an in-memory LCD, so tests control time
// exactly. Everything runs on one thread, ticks in order.
#include <cstdio>

#include "types.h"

// Set the virtual clock (for tests that start near the 2^32 wrap).
void HEADLESS_SetMs(u32 ms);
// Advance the virtual clock by `ms` without running any tick.
void HEADLESS_AddMs(u32 ms);
// One tick: advance the clock by 1 ms, then run ALARMhandler.
void HEADLESS_Tick(void);

// The battery voltage the firmware reads, in millivolts (5100 at start).
void HEADLESS_SetVoltage(u16 mv);

// Commands for the runner, one per line (see README). Without a script
// the board's waits simply run ticks until their condition holds.
void HEADLESS_SetScript(FILE* in);
// Buttons held from the moment the panel is created (start-up with Enter
// held cannot be scripted otherwise).
void HEADLESS_HoldButtons(u32 mask);
// Button number 1..14 of a name as INPUT_ButtonName gives it, any case;
// 0 if there is none.
unsigned HEADLESS_ButtonByName(const char* name);

// 1 while a script drives the board.
bool HEADLESS_HasScript(void);
// Driver side of the board's waits: runs one millisecond of the script.
void HEADLESS_DriveOneMs(void);
// Main-loop wake-ups so far (each return from CLOCK_WaitPriority).
u32 HEADLESS_Wakeups(void);
// 1 once start-up has set up the pages and waits for its first tick;
// never on the USB screen.
bool HEADLESS_PagesShown(void);
