#pragma once
// Crazyflie quadcopters over the nRF24L01 / BK2421. The protocol is
// reached through CFlie_Cmds (protocol/protocol.h); this header is the
// seam the tests and benchmarks use.
#include "types.h"

// One call of the packet callback as the scheduler makes it; returns the
// delay to the next call (0 before any start).
u16 CFLIE_RunCallback(void);

// A signed 16.16 fixed-point number as the bits of an IEEE-754 single
// (mantissa truncated).
u32 CFLIE_FracToFloat(s32 n);

// The four values of a command packet: roll and pitch turned by 45
// degrees and yaw, 16.16 fixed point each, and the thrust word.
struct cflie_command {
    s32 x_roll;
    s32 x_pitch;
    s32 f_yaw;
    u16 thrust;
};
struct cflie_command CFLIE_Command(s32 roll, s32 pitch, s32 thrust, s32 yaw);
