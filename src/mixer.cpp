// The channel computation: sticks and switches through the mixer list,
// the swash plate and the limits into Channels; the trim values the
// computation adds; editing of the mixer list. The trim buttons live in
// mixer_trims.cpp.
#include <atomic>
#include <cstring>

#include "mixer.h"
#include "curves.h"
#include "target.h"
#include "config/model.h"
#include "config/tx.h"

// Written by the tick every 5 ms, read by the protocols and the pages.
volatile s16 Channels[NUM_OUT_CHANNELS];

// Working values by source number; written by the tick, read by the pages.
static volatile s16 raw[MIXER_NUM_SOURCES];

// Stick inputs as wired in mode 1.
enum {
    STICK_AILERON = 1,
    STICK_ELEVATOR,
    STICK_THROTTLE,
    STICK_RUDDER,
};

// Held by the main thread around list edits, read by the tick.
static std::atomic<int> edit_depth{0};

static s32 clamp_s16(s32 v)
{
    if (v < -32768)
        return -32768;
    if (v > 32767)
        return 32767;
    return v;
}

// Value of a source byte (invert bit honoured). Numbers above 44 can only
// come from a damaged file and read as 0.
static s32 source_value(volatile s16* values, unsigned src)
{
    const unsigned n = MIXER_SRC(src);
    if (n >= MIXER_NUM_SOURCES)
        return 0;
    const s32 v = values[n];
    return MIXER_SRC_IS_INV(src) ? -v : v;
}

static int switch_is_on(unsigned sw, volatile s16* values)
{
    if (MIXER_SRC(sw) == 0)
        return 1;
    return source_value(values, sw) > 0;
}

// Trainer switch: set and on.
static int trainer_is_on(void)
{
    return MIXER_SRC(Model.train_sw) != 0 && switch_is_on(Model.train_sw, raw);
}

static unsigned trainer_mode(void) { return Model.num_ppmin >> 6; }

// First trainer input mapped onto `target`, or -1.
static int trainer_input_for(int target)
{
    for (int j = 0; j < NUM_TRAINER_INPUTS; j++)
        if (Model.ppm_map[j] == target)
            return j;
    return -1;
}

// The trim each source takes, looked up once per evaluation of the mixer
// list instead of once per mixer: which trim belongs to a source depends
// only on the trims' sources and the stick mode, and neither changes while
// the list runs. The trim's value is still read live, because its switch
// may be a channel that an earlier mixer has just changed.
#define NO_TRIM 0xFF
static u8 trim_of_source[MIXER_NUM_SOURCES];
static bool trim_table_valid;

static unsigned find_trim(unsigned src)
{
    for (unsigned i = 0; i < NUM_TRIMS; i++)
        if (MIXER_MapChannel(Model.trims[i].src) == src)
            return i;
    return NO_TRIM;
}

static void build_trim_table(void)
{
    memset(trim_of_source, NO_TRIM, sizeof(trim_of_source));
    // Backwards, so that the first trim naming a source wins.
    for (unsigned i = NUM_TRIMS; i-- > 0;) {
        const unsigned src = MIXER_MapChannel(Model.trims[i].src);
        if (src < MIXER_NUM_SOURCES)
            trim_of_source[src] = (u8)i;
    }
    trim_table_valid = true;
}

static s32 get_trim(unsigned src)
{
    const unsigned i = trim_table_valid ? (src < MIXER_NUM_SOURCES ? trim_of_source[src] : NO_TRIM)
                                        : find_trim(src);
    return i == NO_TRIM ? 0 : MIXER_GetTrimValue((int)i);
}

// ---- Inputs ---------------------------------------------------------------------

unsigned MIXER_MapChannel(unsigned channel)
{
    const unsigned mode = Transmitter.mode;
    const bool swap_vertical = mode == MODE_2 || mode == MODE_4;
    const bool swap_horizontal = mode == MODE_3 || mode == MODE_4;
    if (swap_vertical && (channel == STICK_ELEVATOR || channel == STICK_THROTTLE))
        return channel == STICK_ELEVATOR ? STICK_THROTTLE : STICK_ELEVATOR;
    if (swap_horizontal && (channel == STICK_AILERON || channel == STICK_RUDDER))
        return channel == STICK_AILERON ? STICK_RUDDER : STICK_AILERON;
    return channel;
}

void MIXER_UpdateRawInputs(void)
{
    const bool train2 = trainer_mode() == PPM_IN_TRAIN2 && trainer_is_on();
    for (int i = 1; i <= NUM_INPUTS; i++) {
        const int j = train2 ? trainer_input_for(i) : -1;
        if (j >= 0) {
            // Without a trainer signal the input keeps its last value.
            if (ppmSync)
                raw[i] = ppmChannels[j];
        } else {
            raw[i] = CHAN_ReadInput((int)MIXER_MapChannel((unsigned)i));
        }
    }
    if (trainer_mode() == PPM_IN_SOURCE && ppmSync) {
        unsigned count = Model.num_ppmin & 0x3F;
        if (count > NUM_TRAINER_INPUTS)
            count = NUM_TRAINER_INPUTS;
        for (unsigned j = 0; j < count; j++)
            raw[MIXER_SRC_PPM + j] = ppmChannels[j];
    }
}

volatile s16* MIXER_GetInputs(void) { return raw; }

int MIXER_GetCachedInputs(s16* cache, unsigned threshold)
{
    int changed = 0;
    for (int i = 1; i <= NUM_INPUTS; i++) {
        s32 diff = (s32)raw[i] - cache[i];
        if (diff < 0)
            diff = -diff;
        if ((u32)diff > threshold) {
            cache[i] = raw[i];
            changed = 1;
        }
    }
    return changed;
}

// ---- Mixers ---------------------------------------------------------------------

void MIXER_ApplyMixer(struct Mixer* mixer, volatile s16* values, s16* prev)
{
    if (MIXER_SRC(mixer->src) == 0 || mixer->dest >= NUM_CHANNELS)
        return;
    if (!switch_is_on(mixer->sw, values))
        return;
    volatile s16* dest = &values[MIXER_SRC_CHANNEL + mixer->dest];
    const s32 d = *dest;

    s32 v = source_value(values, mixer->src);
    v = CURVE_Evaluate((s16)clamp_s16(v), &mixer->curve);
    v = v * mixer->scalar / 100 + mixer->offset * 100;

    switch (MIXER_MUX(mixer)) {
    case MUX_REPLACE:
        break;
    case MUX_MULTIPLY:
        v = v * d / 10000;
        break;
    case MUX_ADD:
        v = v + d;
        break;
    case MUX_MAX:
        v = v > d ? v : d;
        break;
    case MUX_MIN:
        v = v < d ? v : d;
        break;
    case MUX_DELAY: {
        // v is a rate in percent: the destination may move at most
        // 50000 / (|q| * 50) per computation from where it was before.
        const s32 q = (s16)v / 100;
        if (q == 0 || !prev) {
            // 0 means no limit; below 1 % would divide by zero.
            v = d;
            break;
        }
        const s32 rate = 50000 / ((q < 0 ? -q : q) * 50);
        const s32 p = prev[mixer->dest];
        if (d - p > rate)
            v = p + rate;
        else if (d - p < -rate)
            v = p - rate;
        else
            v = d;
        break;
    }
    default:
        break;
    }

    if (mixer->flags & MIXER_APPLY_TRIM) {
        const s32 trim = get_trim(MIXER_SRC(mixer->src));
        v += MIXER_SRC_IS_INV(mixer->src) ? -trim : trim;
    }
    *dest = (s16)clamp_s16(v);
}

void MIXER_EvalMixers(volatile s16* values)
{
    s16 prev[NUM_CHANNELS];
    for (unsigned k = 0; k < NUM_CHANNELS; k++)
        prev[k] = values[MIXER_SRC_CHANNEL + k];
    build_trim_table();
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        if (MIXER_SRC(Model.mixers[i].src) == 0)
            break;
        MIXER_ApplyMixer(&Model.mixers[i], values, prev);
    }
    trim_table_valid = false;
}

// ---- Swash plate ------------------------------------------------------------------

// The swash outputs saturate at the 16-bit limits: a wrapped servo
// command would throw the swash plate to the opposite end. The sums are
// taken in 32 bits so that only a result truly out of range is cut.
static s16 sat(s32 v) { return (s16)clamp_s16(v); }

s16 MIXER_CreateCyclicOutput(volatile s16* values, unsigned n)
{
    if (n < 1 || n > 3)
        return 0;
    // An unknown type (a damaged file) mixes nothing, like no swash.
    if (Model.swash_type == SWASH_TYPE_NONE || Model.swash_type > SWASH_TYPE_LAST)
        return values[MIXER_SRC_VIRT + n - 1];
    s32 a = values[MIXER_SRC_VIRT + 0];
    s32 e = values[MIXER_SRC_VIRT + 1];
    s32 c = values[MIXER_SRC_VIRT + 2];
    if (Model.swash_invert & 0x01)
        e = -e;
    if (Model.swash_invert & 0x02)
        a = -a;
    if (Model.swash_invert & 0x04)
        c = -c;

    s32 out[3];
    if (Model.swash_type == SWASH_TYPE_LAST) {
        out[0] = a;
        out[1] = e;
        out[2] = c;
        return sat(out[n - 1]);
    }
    a = Model.swashmix[0] * a / 100;
    e = Model.swashmix[1] * e / 100;
    c = Model.swashmix[2] * c / 100;
    switch (Model.swash_type) {
    case SWASH_TYPE_120:
        out[0] = c - e;
        out[1] = c + a + e / 2;
        out[2] = c - a + e / 2;
        break;
    case SWASH_TYPE_120X:
        out[0] = c - a;
        out[1] = c + e + a / 2;
        out[2] = c - e + a / 2;
        break;
    case SWASH_TYPE_140:
        out[0] = c - e;
        out[1] = c + e + a;
        out[2] = c + e - a;
        break;
    case SWASH_TYPE_90:
    default:
        out[0] = c - e;
        out[1] = c + a;
        out[2] = c - a;
        break;
    }
    return sat(out[n - 1]);
}

// ---- Limits -------------------------------------------------------------------------

s16 MIXER_ApplyLimits(unsigned channel, struct Limit* limit, volatile s16* values,
                      volatile s16* prev, unsigned flags)
{
    if (MIXER_SRC_CHANNEL + channel >= MIXER_NUM_SOURCES)
        return 0;
    s32 v = values[MIXER_SRC_CHANNEL + channel] + get_trim(MIXER_SRC_CHANNEL + channel);
    // Virtual channels and trainer inputs have no limits; saturate rather
    // than let a trim wrap a full-scale value to the other end.
    if (channel >= NUM_OUT_CHANNELS)
        return (s16)clamp_s16(v);

    bool safety = false;
    if ((flags & APPLY_SAFETY) && MIXER_SRC(limit->safetysw) != 0 && switch_is_on(limit->safetysw, values)) {
        v = limit->safetyval * 100;
        safety = true;
    }
    if (flags & APPLY_SCALAR) {
        const s32 scale = (v < 0 && limit->servoscale_neg) ? limit->servoscale_neg : limit->servoscale;
        v = v * scale / 100;
    }
    if ((flags & APPLY_REVERSE) && (limit->flags & CH_REVERSE))
        v = -v;
    if (flags & APPLY_SUBTRIM)
        v += limit->subtrim * 10;
    if ((flags & APPLY_SPEED) && prev && limit->speed && !safety) {
        // speed is in steps of 1/60 of full scale per second, per 5 ms run.
        const s32 rate = ((limit->speed * 10000) / 60) * 5 / 100;
        const s32 p = prev[channel];
        if (v > p + rate)
            v = p + rate;
        else if (v < p - rate)
            v = p - rate;
    }
    if (flags & APPLY_LIMITS) {
        if (v > limit->max * 100)
            v = limit->max * 100;
        else if (v < -limit->min * 100)
            v = -limit->min * 100;
    } else {
        v = clamp_s16(v);
    }
    return (s16)v;
}

s16 MIXER_GetChannel(unsigned channel, enum LimitMask flags)
{
    if (channel < NUM_OUT_CHANNELS)
        return MIXER_ApplyLimits(channel, &Model.limits[channel], raw, Channels, flags);
    return MIXER_ApplyLimits(channel, nullptr, raw, Channels, flags);
}

// ---- The computation -------------------------------------------------------------

void MIXER_Init(void)
{
    for (auto& ch : Channels)
        ch = 0;
    for (auto& v : raw)
        v = 0;
}

void MIXER_CalcChannels(void)
{
    // The main thread is parked mid-edit; keep the last outputs.
    if (edit_depth.load(std::memory_order_acquire) > 0)
        return;

    MIXER_UpdateRawInputs();
    MIXER_EvalMixers(raw);

    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        const unsigned t = Model.templates[c];
        if (t == MIXERTEMPLATE_CYC1 || t == MIXERTEMPLATE_CYC2 || t == MIXERTEMPLATE_CYC3)
            raw[MIXER_SRC_CHANNEL + c] = MIXER_CreateCyclicOutput(raw, t - MIXERTEMPLATE_CYC1 + 1);
    }

    const bool train1 = trainer_mode() == PPM_IN_TRAIN1 && trainer_is_on();
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        const int j = train1 ? trainer_input_for((int)c) : -1;
        if (j >= 0) {
            // Without a trainer signal the channel keeps its last output.
            if (ppmSync)
                Channels[c] = ppmChannels[j];
        } else {
            Channels[c] = MIXER_ApplyLimits(c, &Model.limits[c], raw, Channels, APPLY_ALL);
        }
    }
}

// ---- Trims ---------------------------------------------------------------------------

s8* MIXER_GetTrim(unsigned i)
{
    struct Trim* trim = &Model.trims[i];
    if (trim->sw) {
        for (unsigned k = 0; k < 3; k++) {
            const unsigned pos = trim->sw + k;
            if (pos < MIXER_NUM_SOURCES && raw[pos] > 0)
                return &trim->value[k];
        }
    }
    return &trim->value[0];
}

s32 MIXER_GetTrimValue(int i)
{
    const s32 t = *MIXER_GetTrim((unsigned)i);
    const u8 step = Model.trims[i].step;
    if (step <= 9)
        return (s16)(t * step) * 10;
    return t * 100;
}

unsigned MIXER_SourceHasTrim(unsigned src) { return find_trim(src) != NO_TRIM; }

// ---- Mixer list editing ----------------------------------------------------------------

void MIXER_BeginEdit(void) { edit_depth.fetch_add(1, std::memory_order_acq_rel); }

void MIXER_EndEdit(void) { edit_depth.fetch_sub(1, std::memory_order_acq_rel); }

int MIXER_EditInProgress(void) { return edit_depth.load(std::memory_order_acquire) > 0; }

static bool is_cyclic(unsigned t)
{
    return t == MIXERTEMPLATE_CYC1 || t == MIXERTEMPLATE_CYC2 || t == MIXERTEMPLATE_CYC3;
}

// Drops empty entries and those whose destination has no mixer template
// (none or a swash output); the tail is zeroed. Returns the entries kept.
static unsigned compact_mixers(void)
{
    MIXER_BeginEdit();
    unsigned kept = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer* m = &Model.mixers[i];
        if (MIXER_SRC(m->src) == 0 || m->dest >= NUM_CHANNELS)
            continue;
        const unsigned t = Model.templates[m->dest];
        if (t == MIXERTEMPLATE_NONE || is_cyclic(t))
            continue;
        if (kept != i)
            Model.mixers[kept] = *m;
        kept++;
    }
    if (kept < NUM_MIXERS)
        memset(&Model.mixers[kept], 0, (NUM_MIXERS - kept) * sizeof(struct Mixer));
    MIXER_EndEdit();
    return kept;
}

// Groups the first `count` entries by destination: outputs 0..11, then
// virtual channels, each keeping its relative order. Sources are not
// considered, so a mixer reading a later channel sees the previous run.
static void fix_mixer_dependencies(unsigned count)
{
    if (count > NUM_MIXERS)
        count = NUM_MIXERS;
    struct Mixer grouped[NUM_MIXERS];
    memset(grouped, 0, sizeof(grouped));
    unsigned placed = 0;
    // One pass places every valid entry; an entry with a destination
    // beyond 21 would never be placed and is dropped instead of looping.
    for (unsigned dest = 0; dest < NUM_CHANNELS; dest++)
        for (unsigned i = 0; i < count; i++) {
            const struct Mixer* m = &Model.mixers[i];
            if (MIXER_SRC(m->src) != 0 && m->dest == dest)
                grouped[placed++] = *m;
        }
    MIXER_BeginEdit();
    memcpy(Model.mixers, grouped, sizeof(grouped));
    MIXER_EndEdit();
}

int MIXER_GetMixers(int ch, struct Mixer* mixers, int count)
{
    int found = 0;
    for (unsigned i = 0; i < NUM_MIXERS && found < count; i++) {
        const struct Mixer* m = &Model.mixers[i];
        if (MIXER_SRC(m->src) != 0 && m->dest == ch)
            mixers[found++] = *m;
    }
    return found;
}

int MIXER_SetMixers(struct Mixer* mixers, int count)
{
    MIXER_BeginEdit();
    if (count > 0) {
        const u8 dest = mixers[0].dest;
        int others = 0;
        for (unsigned i = 0; i < NUM_MIXERS; i++)
            if (MIXER_SRC(Model.mixers[i].src) != 0 && Model.mixers[i].dest != dest)
                others++;
        if (count + others > NUM_MIXERS) {
            tfp_printf("Need %d free mixers, but only %d are available\n", count, NUM_MIXERS - others);
            MIXER_EndEdit();
            return 0;
        }
        for (unsigned i = 0; i < NUM_MIXERS; i++)
            if (Model.mixers[i].dest == dest)
                Model.mixers[i].src = 0;
    }
    unsigned pos = compact_mixers();
    for (int k = 0; k < count && pos < NUM_MIXERS; k++) {
        struct Mixer m = mixers[k];
        if (MIXER_SRC(m.src) == 0 && CURVE_TYPE(&m.curve) == CURVE_FIXED)
            m.src = 1;  // a fixed curve ignores its source
        if (MIXER_SRC(m.src) == 0 || m.dest >= NUM_CHANNELS)
            continue;
        if (Model.templates[m.dest] != MIXERTEMPLATE_COMPLEX)
            m.flags |= MIXER_APPLY_TRIM;
        Model.mixers[pos++] = m;
    }
    fix_mixer_dependencies(pos);
    MIXER_EndEdit();
    return 1;
}

// ---- Accessors -----------------------------------------------------------------------------

struct Mixer* MIXER_GetAllMixers(void) { return Model.mixers; }

struct Trim* MIXER_GetAllTrims(void) { return Model.trims; }

void MIXER_GetLimit(int ch, struct Limit* limit)
{
    if (ch >= 0 && ch < NUM_OUT_CHANNELS)
        *limit = Model.limits[ch];
    else
        memset(limit, 0, sizeof(*limit));
}

void MIXER_SetLimit(int ch, struct Limit* limit)
{
    if (ch >= 0 && ch < NUM_OUT_CHANNELS)
        Model.limits[ch] = *limit;
}

enum TemplateType MIXER_GetTemplate(int ch)
{
    if (ch < 0 || ch >= NUM_CHANNELS)
        return MIXERTEMPLATE_NONE;
    return (enum TemplateType)Model.templates[ch];
}

void MIXER_SetTemplate(int ch, enum TemplateType value)
{
    if (ch >= 0 && ch < NUM_CHANNELS)
        Model.templates[ch] = (u8)value;
}

void MIXER_SetDefaultLimit(struct Limit* limit)
{
    limit->max = 150;
    limit->min = 150;
    limit->servoscale = 100;
    limit->servoscale_neg = 0;
}

void MIXER_InitMixer(struct Mixer* mixer, unsigned ch)
{
    mixer->src = (u8)(ch + 1);
    mixer->dest = (u8)ch;
    mixer->scalar = 100;
    mixer->offset = 0;
    mixer->sw = 0;
    mixer->curve.type = (enum CurveType)(CURVE_EXPO | (mixer->curve.type & CURVE_SMOOTH));
    memset(mixer->curve.points, 0, sizeof(mixer->curve.points));
}

const char* MIXER_TemplateName(enum TemplateType t)
{
    switch (t) {
    case MIXERTEMPLATE_NONE:    return "None";
    case MIXERTEMPLATE_SIMPLE:  return "Simple";
    case MIXERTEMPLATE_EXPO_DR: return "Expo&DR";
    case MIXERTEMPLATE_COMPLEX: return "Complex";
    case MIXERTEMPLATE_CYC1:    return "Cyclic1";
    case MIXERTEMPLATE_CYC2:    return "Cyclic2";
    case MIXERTEMPLATE_CYC3:    return "Cyclic3";
    default:                    return "Unknown";
    }
}

const char* MIXER_SwashType(enum SwashType t)
{
    switch (t) {
    case SWASH_TYPE_NONE: return "None";
    case SWASH_TYPE_120:  return "120";
    case SWASH_TYPE_120X: return "120X";
    case SWASH_TYPE_140:  return "140";
    case SWASH_TYPE_90:   return "90";
    default:              return "";
    }
}
