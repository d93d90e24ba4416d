#pragma once
// Standard mode: a simplified helicopter set-up that keeps no data of its
// own. Every function lives in ordinary mixers, limits and templates at the
// fixed places below; these functions find, check and rewrite them.
#include "types.h"

// The function switches, indexing MappedSimpleChannels.switches.
enum FunctionSwitch {
    SWITCHFUNC_FLYMODE = 0,
    SWITCHFUNC_HOLD,
    SWITCHFUNC_GYROSENSE,
    SWITCHFUNC_DREXP_AIL,
    SWITCHFUNC_DREXP_ELE,
    SWITCHFUNC_DREXP_RUD,
    SWITCHFUNC_LAST,
};

// Output channels (destination indexes) that may carry the gyro sense.
enum GyroOutput {
    GYROOUTPUT_GEAR = 4,  // Ch5
    GYROOUTPUT_AUX2 = 6,  // Ch7
};

// Mixer destinations (0..11 output channels, 12..21 virtual channels) of
// each function; `switches` holds source numbers.
struct MappedSimpleChannels {
    u8 aile;         // aileron rates, the swash mix's aileron input
    u8 elev;         // elevator rates, the swash mix's elevator input
    u8 throttle;     // throttle output channel, after the protocol's order
    u8 rudd;         // rudder output channel
    u8 pitch;        // collective pitch, the swash mix's third input
    u8 gear;         // first gyro-sense channel
    u8 aux2;         // second gyro-sense channel
    u8 actual_aile;  // output channel of the aileron servo (cyclic 1)
    u8 actual_elev;  // output channel of the elevator servo (cyclic 2)
    u8 switches[SWITCHFUNC_LAST];
};

extern struct MappedSimpleChannels mapped_std_channels;

// After a model or template is read: in standard mode, places the functions
// for the model's protocol and brings the mixers in line with the switches
// found in them. Nothing in advanced mode.
void STDMIXER_Preset(void);
// Moves throttle, aileron and elevator to the channels of the protocol's
// order (after a protocol change or a template in standard mode).
void STDMIXER_SetChannelOrderByProtocol(void);
// 1 when the mixers have the shape of a standard helicopter set-up, so the
// model can be shown in standard mode.
unsigned STDMIXER_ValidateTraditionModel(void);
// Reads the function switches back from the mixers and the throttle limit.
void STDMIXER_InitSwitches(void);
// Rewrites each function's mixers for the positions of its switch.
void STDMIXER_SaveSwitches(void);
// "Advanced" for 0, "Standard" otherwise.
const char* STDMIXER_ModeName(int mode);
