#pragma once
// Hooks between the shared emulator services and the board that hosts
// them (the FLTK window or the headless driver).
#include "types.h"

// Let the host process its pending events (window input, read-out refresh).
void EMU_ProcessEvents(void);
// Ask the host to show the LCD image again.
void EMU_RedrawLcd(void);
// SIGTERM, SIGINT and SIGHUP switch the power off, as the power key does
// (desktop window; installed first thing in main).
void EMU_HandleStopSignals(void);
// 1 once FS_Mount found the file system (the working directory is its
// folder from then on).
bool EMU_FilesystemMounted(void);
// Stop and join the tick, then end the process with `status`.
[[noreturn]] void EMU_Exit(int status);
// Tests: every save fails once `bytes` more bytes have been written, as on a
// full disk; negative removes the limit.
void EMU_FailSavesAfter(long bytes);
// The supply voltage PWR_ReadVoltage reports, in millivolts.
void EMU_SetVoltage(unsigned mv);
