#pragma once
// Mixer sub-records: curves, mixer lines, limits, trims.
#include "types.h"

#define NUM_OUT_CHANNELS 12
#define NUM_VIRT_CHANNELS 10
#define NUM_CHANNELS (NUM_OUT_CHANNELS + NUM_VIRT_CHANNELS)
#define NUM_TRAINER_INPUTS 8
#define NUM_MIXERS 88
#define NUM_TRIMS 6
#define MAX_POINTS 13
#define CHAN_MULTIPLIER 100
#define CHAN_MAX_VALUE (100 * CHAN_MULTIPLIER)
#define CHAN_MIN_VALUE (-100 * CHAN_MULTIPLIER)

enum CurveType : u8 {
    CURVE_NONE = 0,
    CURVE_FIXED,
    CURVE_MIN_MAX,
    CURVE_ZERO_MAX,
    CURVE_GT_ZERO,
    CURVE_LT_ZERO,
    CURVE_ABSVAL,
    CURVE_EXPO,
    CURVE_DEADBAND,
    CURVE_3POINT,
    CURVE_5POINT,
    CURVE_7POINT,
    CURVE_9POINT,
    CURVE_11POINT,
    CURVE_13POINT,
    CURVE_MAX,
};

struct Curve {
    enum CurveType type;  // bits 0..6 the type, bit 7 smooth interpolation
    s8 points[MAX_POINTS];
};

enum MuxType {
    MUX_REPLACE = 0,
    MUX_MULTIPLY,
    MUX_ADD,
    MUX_MAX,
    MUX_MIN,
    MUX_DELAY,
    MUX_LAST,
};

struct Mixer {
    struct Curve curve;
    u8 src;     // source number, bit 7 inverted; 0 ends the active list
    u8 dest;    // 0..11 output channels, 12..21 virtual channels
    u8 sw;      // switch with invert bit; 0 = always active
    s8 scalar;  // percent
    s8 offset;  // percent
    u8 flags;   // bits 0..3 enum MuxType, bit 4 apply the source's trim
};

enum LimitFlags {
    CH_REVERSE = 0x01,
    CH_FAILSAFE_EN = 0x02,
};

struct Limit {
    u8 flags;
    u8 safetysw;
    s16 safetyval;      // percent
    u8 max;             // percent
    u8 min;             // percent, as a magnitude
    u8 servoscale;      // percent
    u8 servoscale_neg;  // percent; 0 = use servoscale
    s8 failsafe;        // percent
    u8 speed;           // 0 = unlimited
    s16 subtrim;        // tenths of a percent
};

#define TRIM_ONOFF 191
#define TRIM_TOGGLE 192
#define TRIM_MOMENTARY 193
#define TRIM_SWITCH_TYPES 3

struct Trim {
    u8 src;
    u8 pos;   // button number moving the trim up; 0 = none
    u8 neg;   // button number moving the trim down; 0 = none
    u8 step;  // 0..190 a step size, or one of the TRIM_* switch types
    u8 sw;    // switch selecting one of three values; 0 = one value
    s8 value[3];
};

enum TemplateType {
    MIXERTEMPLATE_NONE = 0,
    MIXERTEMPLATE_SIMPLE,
    MIXERTEMPLATE_EXPO_DR,
    MIXERTEMPLATE_COMPLEX,
    MIXERTEMPLATE_CYC1,
    MIXERTEMPLATE_CYC2,
    MIXERTEMPLATE_CYC3,
    MIXERTEMPLATE_MAX,
};

enum SwashType {
    SWASH_TYPE_NONE = 0,
    SWASH_TYPE_120,
    SWASH_TYPE_120X,
    SWASH_TYPE_140,
    SWASH_TYPE_90,
    SWASH_TYPE_LAST,
};

// Final channel values after limits; written by the mixer on the tick,
// read by the protocols, the pages and the window's read-outs.
extern volatile s16 Channels[NUM_OUT_CHANNELS];

// Steps of the limit chain, combined as flags.
enum LimitMask {
    APPLY_REVERSE = 1,
    APPLY_LIMITS = 2,
    APPLY_SAFETY = 4,
    APPLY_SUBTRIM = 8,
    APPLY_SCALAR = 16,
    APPLY_SPEED = 128,
    APPLY_ALL = 255,
};

// The working values indexed by source number (inputs, mixed channels,
// virtual channels, trainer inputs).
volatile s16* MIXER_GetInputs(void);
// One channel through the given limit steps; 12 and above the mixed
// value of that virtual channel or trainer input plus its trim.
s16 MIXER_GetChannel(unsigned channel, enum LimitMask flags);
