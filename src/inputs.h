#pragma once
// Source numbers: what mixers, limits, trims, timers and the main page
// read, their names, the switch-position rules and the source selectors.
#include "types.h"

// Source numbers (u8): bit 7 marks a source used inverted, bits 0..6 the
// number. 15..26 output channels, 27..36 virtual channels, 37..44 trainer.
enum {
    INP_NONE = 0,
    INP_AILERON,
    INP_ELEVATOR,
    INP_THROTTLE,
    INP_RUDDER,
    INP_HOLD0,
    INP_HOLD1,
    INP_FMOD0,
    INP_FMOD1,
    INP_SWA0,
    INP_SWA1,
    INP_SWA2,
    INP_SWB0,
    INP_SWB1,
    INP_SWB2,
    INP_LAST,
};

// Every source name fits in this many bytes, terminator included ("!" and
// a 10-character virtual channel name). The name functions never write more.
#define INPUT_NAME_SIZE 12

// Name of `src` into `str` (at least INPUT_NAME_SIZE bytes). `switchname`
// 1 appends the position number to switch inputs; `ignore_rename` 1 names
// virtual channels by number even when the model names them.
const char* _get_source_name(char* str, unsigned src, int switchname, int ignore_rename);

const char* INPUT_SourceName(char* str, unsigned src);
const char* INPUT_SourceNameReal(char* str, unsigned src);
const char* INPUT_SourceNameAbbrevSwitch(char* str, unsigned src);
const char* INPUT_SourceNameAbbrevSwitchReal(char* str, unsigned src);

// Position number (0..2) of a switch input, -1 for anything else. The
// invert bit is ignored.
int INPUT_SwitchPos(unsigned src);
// Existing positions of the switch that `src` belongs to; 0 for a non-switch.
int INPUT_NumSwitchPos(unsigned src);
// Position 0 of the switch that `sw` is a position of (invert bit kept);
// `sw` itself when it is no switch position.
int INPUT_GetFirstSwitch(int sw);

// Other transmitters' switch names and the input each maps onto; null
// (and *val untouched) beyond the last alias.
const char* INPUT_MapSourceName(unsigned idx, unsigned* val);

// "None" for 0, the button's name for 1..14, "" for any other number.
const char* INPUT_ButtonName(unsigned button);

// Physical stick axis of inputs 1..4 ("RIGHT_H", "LEFT_V", "RIGHT_V",
// "LEFT_H"), independent of stick mode; "" for any other number.
extern const char* const tx_stick_names[4];
const char* INPUT_StickName(unsigned input);

// Next source of a selector; the invert bit of `src` is kept. `changed`
// (may be null) is set to 1 when the result differs from `src`.
int INPUT_SelectSource(int src, int dir, u8* changed);
// Next source of a selector of whole switches: a switch is always shown
// as its position 0 and visited once.
int INPUT_SelectAbbrevSource(int src, int dir);
int INPUT_GetAbbrevSource(int origval, int newval, int dir);
