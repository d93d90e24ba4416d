#pragma once
// Curve evaluation on the value scale -10000..+10000: steps, expo,
// deadband and 3..13 point curves with straight or smooth interpolation.
// Integer only; runs for every mixer on the tick.
#include "types.h"
#include "mixer.h"

#define CURVE_SMOOTH 0x80
#define CURVE_TYPE(curve) ((enum CurveType)((curve)->type & 0x7F))
#define CURVE_SMOOTHING(curve) ((curve)->type & CURVE_SMOOTH)

// Output of `curve` for input `xval`. Every type but CURVE_NONE clamps
// the input to -10000..+10000 first.
s16 CURVE_Evaluate(s16 xval, struct Curve* curve);

// Name of the curve type. For expo the text ("EXPO %d") is written into
// `str` (at least 12 bytes) and `str` is returned; otherwise a constant.
const char* CURVE_GetName(char* str, struct Curve* curve);

// How many of `points` the curve's type uses.
unsigned CURVE_NumPoints(struct Curve* curve);
