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

// ---- Source numbers as the mixer sees them -----------------------------------
#define NUM_INPUTS 14                          // sources 1..14
#define MIXER_SRC_CHANNEL 15                   // output channel c is source 15 + c
#define MIXER_SRC_VIRT (MIXER_SRC_CHANNEL + NUM_OUT_CHANNELS)  // 27
#define MIXER_SRC_PPM (MIXER_SRC_VIRT + NUM_VIRT_CHANNELS)     // 37
#define MIXER_NUM_SOURCES (MIXER_SRC_PPM + NUM_TRAINER_INPUTS)  // 45 values, 0..44
#define MIXER_SRC_INVERT 0x80
#define MIXER_SRC(src) ((src) & 0x7F)
#define MIXER_SRC_IS_INV(src) (((src) & MIXER_SRC_INVERT) != 0)

// Mixer.flags: bits 0..3 the combination, bit 4 add the source's trim.
#define MIXER_MUX(mixer) ((enum MuxType)((mixer)->flags & 0x0F))
#define MIXER_APPLY_TRIM 0x10

// ---- The computation (tick side) ---------------------------------------------
// Zeroes Channels and the working values; at start-up and on model load.
void MIXER_Init(void);
// One full computation: raw inputs, mixer list, swash, limits. Runs on the
// tick every 5 ms with the main thread parked: no allocation, no lock, no
// I/O. While a list edit is open (MIXER_BeginEdit) it does nothing and the
// previous Channels stay.
void MIXER_CalcChannels(void);

void MIXER_UpdateRawInputs(void);
void MIXER_EvalMixers(volatile s16* raw);
// One mixer line into raw[15 + dest]. `prev` holds the 22 destinations'
// values before this computation (indexed by dest) or is null, as in the
// pages' previews; a delay mixer then passes its destination unchanged.
void MIXER_ApplyMixer(struct Mixer* mixer, volatile s16* raw, s16* prev);
// Swash output n (1..3) from virtual channels 1..3.
s16 MIXER_CreateCyclicOutput(volatile s16* raw, unsigned n);
// The limit chain of output `channel`; `prev` (may be null) holds the last
// outputs for the speed limit. `flags` is a combination of LimitMask bits.
s16 MIXER_ApplyLimits(unsigned channel, struct Limit* limit, volatile s16* raw,
                      volatile s16* prev, unsigned flags);

// For inputs 1..14, copies raw[i] into cache[i] (cache has at least 15
// entries) where they differ by more than `threshold`; 1 if any moved.
int MIXER_GetCachedInputs(s16* cache, unsigned threshold);
// Stick-mode mapping of inputs 1..4 (Transmitter.mode); others unchanged.
unsigned MIXER_MapChannel(unsigned channel);

// ---- Trims (main thread; the tick reads the single bytes they change) ------
// The active value of trim i (chosen by its switch position), -100..100.
s8* MIXER_GetTrim(unsigned i);
// The active value of trim i on the value scale.
s32 MIXER_GetTrimValue(int i);
unsigned MIXER_SourceHasTrim(unsigned src);

// ---- Trim buttons (main thread; mixer_trims.cpp) -----------------------------
// (Re)registers the trim handler for every trim's pos and neg buttons,
// whenever they may have changed: a model or template loaded, trims edited.
void MIXER_RegisterTrimButtons(void);
// Trim button handler; always consumes the event.
unsigned MIXER_UpdateTrim(u32 buttons, unsigned flags, void* data);

// ---- Mixer list editing (main thread) ----------------------------------------
// Edit guard. Whoever rewrites Model.mixers in more than one store (moves,
// compaction, regrouping, templates, pages editing lines in place) holds it
// from before the first store until after the last, so the tick never
// computes from a half-moved list; it nests. The tick only reads it.
void MIXER_BeginEdit(void);
void MIXER_EndEdit(void);
int MIXER_EditInProgress(void);

// Copies, in list order, up to `count` used mixers for destination `ch`.
int MIXER_GetMixers(int ch, struct Mixer* mixers, int count);
// Replaces every mixer of mixers[0].dest by the `count` given; 0 (list
// unchanged, a console line) if they do not fit. With `count` 0 it only
// compacts and regroups the list.
int MIXER_SetMixers(struct Mixer* mixers, int count);

// ---- Accessors for the pages -------------------------------------------------
struct Mixer* MIXER_GetAllMixers(void);
struct Trim* MIXER_GetAllTrims(void);
// Copies one limit; for ch above 11 Get yields zeros and Set does nothing.
void MIXER_GetLimit(int ch, struct Limit* limit);
void MIXER_SetLimit(int ch, struct Limit* limit);
enum TemplateType MIXER_GetTemplate(int ch);
void MIXER_SetTemplate(int ch, enum TemplateType value);
void MIXER_SetDefaultLimit(struct Limit* limit);
// A fresh 1:1 mixer for channel ch (expo curve at 0); flags and the curve's
// smooth bit are kept.
void MIXER_InitMixer(struct Mixer* mixer, unsigned ch);

const char* MIXER_TemplateName(enum TemplateType t);
const char* MIXER_SwashType(enum SwashType t);
