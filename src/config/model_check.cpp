// Each rule names a place where the computation indexes by a model field
// or where the list editing assumes an order.
#include "config/model_check.h"

#include "target.h"

#define NUM_BUTTONS 14

// Describes the broken invariant and gives 0 from MIXER_CheckModel.
#define FAIL(...)                                 \
    do {                                          \
        if (why && len > 0)                       \
            tfp_snprintf(why, len, __VA_ARGS__);  \
        return 0;                                 \
    } while (0)

// A source or switch field: source numbers 0..44, with or without the
// invert bit.
static bool source_ok(u8 src) { return MIXER_SRC(src) < MIXER_NUM_SOURCES; }

static bool curve_ok(const struct Curve* curve)
{
    return (curve->type & 0x7F) < CURVE_MAX;
}

int MIXER_CheckModel(const struct Model* model, char* why, int len)
{
    // Used lines first: the computation stops at the first free one and
    // the grouping counts used lines from the top.
    bool free_seen = false;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer* m = &model->mixers[i];
        if (MIXER_SRC(m->src) == 0) {
            free_seen = true;
            continue;
        }
        if (free_seen)
            FAIL("mixer %d is used after a free line", i);
        if (m->dest >= NUM_CHANNELS)
            FAIL("mixer %d: destination %d", i, m->dest);
        if (!source_ok(m->src))
            FAIL("mixer %d: source %d", i, m->src);
        if (!source_ok(m->sw))
            FAIL("mixer %d: switch %d", i, m->sw);
        if (!curve_ok(&m->curve))
            FAIL("mixer %d: curve type %d", i, m->curve.type);
    }

    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        const struct Trim* t = &model->trims[i];
        // The trim's source is compared against plain source numbers and
        // its switch names the first of three position inputs read
        // directly, so neither carries the invert bit.
        if (t->src >= MIXER_NUM_SOURCES)
            FAIL("trim %d: source %d", i, t->src);
        if (t->sw >= MIXER_NUM_SOURCES)
            FAIL("trim %d: switch %d", i, t->sw);
        if (t->pos > NUM_BUTTONS)
            FAIL("trim %d: button %d", i, t->pos);
        if (t->neg > NUM_BUTTONS)
            FAIL("trim %d: button %d", i, t->neg);
        if (t->step > TRIM_MOMENTARY)
            FAIL("trim %d: step %d", i, t->step);
    }

    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
        if (!source_ok(model->limits[c].safetysw))
            FAIL("limit %d: safety switch %d", c, model->limits[c].safetysw);

    for (unsigned c = 0; c < NUM_CHANNELS; c++)
        if (model->templates[c] >= MIXERTEMPLATE_MAX)
            FAIL("template %d: %d", c, model->templates[c]);

    // SWASH_TYPE_LAST is computed (inversions, no mix); beyond it is not.
    if ((unsigned)model->swash_type > SWASH_TYPE_LAST)
        FAIL("swash type %d", (int)model->swash_type);

    if (!source_ok(model->train_sw))
        FAIL("trainer switch %d", model->train_sw);
    // The trainer inputs are written to raw[37 + j] for j below this count.
    if ((model->num_ppmin & 0x3F) > NUM_TRAINER_INPUTS)
        FAIL("%d trainer inputs", model->num_ppmin & 0x3F);

    if (why && len > 0)
        why[0] = '\0';
    return 1;
}
