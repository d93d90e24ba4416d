#pragma once
// What leaves the transmitter other than by radio, printed for the
// headless runner's `ppm on` and `hid on`: each call of the board's pulse
// output and USB joystick services as one line on stdout, written straight
// to fd 1 because the calls come from the tick, which may not take the
// stdio lock. MS is the millisecond clock at the call.
#include "types.h"

// Starts (1) or stops (0) the lines "ppm MS init", "ppm MS LOW W1 ... Wn"
// (the widths up to the terminating 0) and "ppm MS stop".
void EMU_PpmTrace(int on);
// Starts (1) or stops (0) the lines "hid MS enable", "hid MS disable" and
// "hid MS B0 ... Bn" (each report byte as two upper-case hex digits).
void EMU_HidTrace(int on);

// Called by the board services; each prints only while its trace is on.
void EMU_TracePpmInit(void);
void EMU_TracePpmStop(void);
void EMU_TracePpmPulses(unsigned low_time, volatile const u16* pulses);
void EMU_TraceHidEnable(int on);
void EMU_TraceHidReport(const s8* pkt, u8 size);
