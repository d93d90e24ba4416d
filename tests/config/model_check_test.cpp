// The model invariant check: every model the mixer and the readers build
// passes, and each kind of out-of-range field is named.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "buttons.h"
#include "config/model_check.h"
#include "mixer.h"

namespace {

// A model as the model reader leaves it before reading any key: cleared,
// then the defaults every mixer, limit, trim and trainer entry gets.
void clear_as_reader(struct Model* m)
{
    // Has to come first, since the defaults below are written over the zeroed model.
    memset(m, 0, sizeof(*m));
    m->swashmix[0] = m->swashmix[1] = m->swashmix[2] = 60;
    for (auto& mixer : m->mixers) {
        mixer.scalar = 100;
        mixer.flags = MIXER_APPLY_TRIM;
    }
    for (auto& limit : m->limits)
        MIXER_SetDefaultLimit(&limit);
    for (auto& trim : m->trims)
        trim.step = 1;
    for (auto& p : m->ppm_map)
        p = -1;
    m->ppmin_centerpw = 1500;
    m->ppmin_deltapw = 400;
}

// A helicopter with every destination in use and the trims on the eight
// trim buttons, as the mixer and the trim page set them up.
void full_heli(struct Model* m)
{
    clear_as_reader(m);
    for (unsigned ch = 0; ch < NUM_CHANNELS; ch++) {
        m->mixers[ch].curve.type = (enum CurveType)(CURVE_13POINT | 0x80);
        MIXER_InitMixer(&m->mixers[ch], ch);
        m->templates[ch] = MIXERTEMPLATE_COMPLEX;
    }
    // Mixers 0 to 21 are filled by the loop, so this is the next free line and the list stays
    // without a gap. 44 is the highest valid source, and the invert bit on top of it must not make
    // it count as too large.
    m->mixers[NUM_CHANNELS].src = 44 | MIXER_SRC_INVERT;  // last trainer input, inverted
    m->mixers[NUM_CHANNELS].sw = 44 | MIXER_SRC_INVERT;
    m->mixers[NUM_CHANNELS].dest = NUM_CHANNELS - 1;
    m->mixers[NUM_CHANNELS].curve.type = CURVE_13POINT;
    m->templates[0] = MIXERTEMPLATE_CYC1;
    m->templates[1] = MIXERTEMPLATE_CYC2;
    m->templates[2] = MIXERTEMPLATE_CYC3;
    m->swash_type = SWASH_TYPE_120;
    // Covers the edges of the valid steps: small ones, 190 as the largest plain step, and the two
    // special values, of which TRIM_MOMENTARY is the last one accepted.
    static const u8 trim_steps[NUM_TRIMS] = {1, 9, 10, 190, TRIM_ONOFF, TRIM_MOMENTARY};
    for (unsigned i = 0; i < NUM_TRIMS; i++) {
        m->trims[i].src = (u8)(i < 4 ? i + 1 : MIXER_SRC_VIRT + i);
        // The negative and positive buttons alternate, so each pair is two further on. With i % 4,
        // trims 4 and 5 fall back on the first two pairs, and trim 5 is given other buttons below.
        m->trims[i].neg = (u8)(BUT_TRIM_LV_NEG + 2 * (i % 4));
        m->trims[i].pos = (u8)(BUT_TRIM_LV_POS + 2 * (i % 4));
        m->trims[i].step = trim_steps[i];
    }
    m->trims[5].neg = BUT_ENTER;
    m->trims[5].pos = BUT_EXIT;
    m->trims[0].sw = 42;  // positions 42, 43, 44
    m->limits[3].safetysw = 5 | MIXER_SRC_INVERT;
    m->train_sw = 44;
    // The low six bits hold the number of inputs and the bits above them the mode. That is why
    // 0x3F is reported as 63 inputs in the table of broken models.
    m->num_ppmin = (PPM_IN_SOURCE << 6) | NUM_TRAINER_INPUTS;
}

// Kept apart from the global Model, which only the MIXER_SetMixers test needs.
struct Model model;

std::string check(const struct Model* m)
{
    char why[60];
    // Filled with a non-zero character so that a missing terminator is noticed; strnlen then stops
    // at the end of the buffer instead of running past it.
    memset(why, 'x', sizeof(why));
    const int ok = MIXER_CheckModel(m, why, sizeof(why));
    EXPECT_LT(strnlen(why, sizeof(why)), sizeof(why)) << "why is not terminated";
    // A model that passes must also leave an empty reason, not an untouched buffer.
    if (ok) {
        EXPECT_STREQ(why, "");
    }
    return ok ? "ok" : why;
}

}  // namespace

TEST(ModelCheck, AcceptsTheModelsTheFirmwareBuilds)
{
    // An all-zero model passes because a mixer with source 0 is a free line, so the list is simply
    // empty.
    memset(&model, 0, sizeof(model));
    EXPECT_EQ(check(&model), "ok") << "cleared model";

    clear_as_reader(&model);
    EXPECT_EQ(check(&model), "ok") << "reader defaults";

    full_heli(&model);
    EXPECT_EQ(check(&model), "ok") << "all destinations, trims, trainer";

    for (int t = SWASH_TYPE_NONE; t <= SWASH_TYPE_LAST; t++) {
        model.swash_type = (enum SwashType)t;
        EXPECT_EQ(check(&model), "ok") << "swash type " << t;
    }
}

TEST(ModelCheck, AcceptsTheListMixerSetMixersLeaves)
{
    // MIXER_SetMixers works on the global model; it must leave the list
    // in the shape the check demands, whatever order the lines came in.
    clear_as_reader(&Model);
    for (unsigned ch = 0; ch < NUM_OUT_CHANNELS; ch++)
        Model.templates[ch] = MIXERTEMPLATE_SIMPLE;
    struct Mixer lines[3];
    memset(lines, 0, sizeof(lines));
    // The channels come out of order on purpose: 2 and 0 have to be placed ahead of lines already
    // stored. Each call passes three lines and loses the middle one, and the remaining ones must
    // close up, as a used line after a free one is refused.
    for (unsigned ch : {7u, 2u, 11u, 0u}) {
        for (auto& l : lines)
            MIXER_InitMixer(&l, ch);
        lines[1].src = 0;  // a line without a source is dropped
        ASSERT_EQ(MIXER_SetMixers(lines, 3), 1);
    }
    EXPECT_EQ(check(&Model), "ok");
    // Clears the global model again so that tests running later in the same process do not find
    // these mixers.
    memset(&Model, 0, sizeof(Model));
}

TEST(ModelCheck, NamesEachBrokenInvariant)
{
    struct Case {
        const char* why;
        std::function<void(struct Model&)> brk;
    };
    // Most rows use the first value past a limit: destination 22 after 0 to 21, source 45 after
    // 44. The message shows the whole byte, so an inverted 45 is 45 + 128 = 173 and curve type 15
    // with bit 0x80 is 143. Trim source 129 is refused although 1 is valid, because a trim takes
    // no inverted source, unlike a mixer.
    const Case cases[] = {
        {"mixer 24 is used after a free line", [](struct Model& m) { m.mixers[24].src = 1; }},
        {"mixer 3: destination 22", [](struct Model& m) { m.mixers[3].dest = NUM_CHANNELS; }},
        {"mixer 3: destination 255", [](struct Model& m) { m.mixers[3].dest = 255; }},
        {"mixer 4: source 45", [](struct Model& m) { m.mixers[4].src = MIXER_NUM_SOURCES; }},
        {"mixer 4: source 255", [](struct Model& m) { m.mixers[4].src = 0xFF; }},
        {"mixer 5: switch 173", [](struct Model& m) { m.mixers[5].sw = 45 | MIXER_SRC_INVERT; }},
        {"mixer 6: curve type 15", [](struct Model& m) { m.mixers[6].curve.type = CURVE_MAX; }},
        {"mixer 6: curve type 143",
         [](struct Model& m) { m.mixers[6].curve.type = (enum CurveType)(CURVE_MAX | 0x80); }},
        {"trim 1: source 45", [](struct Model& m) { m.trims[1].src = MIXER_NUM_SOURCES; }},
        {"trim 1: source 129", [](struct Model& m) { m.trims[1].src = 1 | MIXER_SRC_INVERT; }},
        {"trim 2: switch 45", [](struct Model& m) { m.trims[2].sw = MIXER_NUM_SOURCES; }},
        {"trim 3: button 15", [](struct Model& m) { m.trims[3].pos = BUT_LAST; }},
        {"trim 3: button 200", [](struct Model& m) { m.trims[3].neg = 200; }},
        {"trim 4: step 194", [](struct Model& m) { m.trims[4].step = TRIM_MOMENTARY + 1; }},
        {"limit 11: safety switch 45", [](struct Model& m) { m.limits[11].safetysw = 45; }},
        {"template 21: 7", [](struct Model& m) { m.templates[21] = MIXERTEMPLATE_MAX; }},
        {"swash type 6",
         [](struct Model& m) { m.swash_type = (enum SwashType)(SWASH_TYPE_LAST + 1); }},
        {"trainer switch 255", [](struct Model& m) { m.train_sw = 0xFF; }},
        {"9 trainer inputs", [](struct Model& m) { m.num_ppmin = (PPM_IN_SOURCE << 6) | 9; }},
        {"63 trainer inputs", [](struct Model& m) { m.num_ppmin = 0x3F; }},
    };
    for (const Case& c : cases) {
        // Rebuilt for every row, so that the model has exactly one broken field and the message
        // cannot come from an earlier row.
        full_heli(&model);
        c.brk(model);
        EXPECT_EQ(check(&model), c.why);
    }
}

TEST(ModelCheck, CutsTheReasonToTheBuffer)
{
    full_heli(&model);
    model.mixers[3].dest = 200;
    // Room for seven characters and the terminator, so the text about destination 200 is cut right
    // after "mixer 3".
    char why[8];
    EXPECT_EQ(MIXER_CheckModel(&model, why, sizeof(why)), 0);
    EXPECT_STREQ(why, "mixer 3");
    // With no buffer and size 0 the check must still give its verdict and write nothing.
    EXPECT_EQ(MIXER_CheckModel(&model, nullptr, 0), 0);
}
