/*
 * Checks how the mixer list is edited: one destination's lines are replaced, the list is regrouped
 * and compacted, an edit that does not fit is refused, and the computation waits while an edit is
 * open. Tests fill Model.mixers directly or through MIXER_SetMixers, then read the list back as
 * text, as bytes or with MIXER_GetMixers. Storing also drops lines of channels without a mixer
 * template, so templates come first. The last tests cover small accessors, index bounds and name
 * tables.
 */
#include <string>

#include "mixer/mixer_fixture.h"
#include "support/console_capture.h"

namespace {

// Gives every channel the Simple template, since MIXER_SetMixers drops the lines of a channel that
// has none.
class MixerEditing : public MixerFixture {
protected:
    void SetUp() override
    {
        // The base class clears Model, so it has to run before the templates are filled in.
        MixerFixture::SetUp();
        for (auto& t : Model.templates)
            t = MIXERTEMPLATE_SIMPLE;
    }

    static Mixer line(u8 dest, u8 src, s8 scalar = 100)
    {
        Mixer m;
        memset(&m, 0, sizeof(m));
        m.dest = dest;
        m.src = src;
        m.scalar = scalar;
        return m;
    }

    // "dest:src" of the used entries, in list order.
    static std::string list()
    {
        std::string s;
        for (const Mixer& m : Model.mixers) {
            // Stops at the first entry without a source, so lines behind a hole are missing from
            // the text and the comparison fails.
            if (MIXER_SRC(m.src) == 0)
                break;
            s += std::to_string(m.dest) + ":" + std::to_string(m.src) + " ";
        }
        return s;
    }

    static bool tail_is_zero(unsigned from)
    {
        // Whole entries are compared as bytes, so a leftover in any field of an unused entry
        // counts.
        static const Mixer zero{};
        for (unsigned i = from; i < NUM_MIXERS; i++)
            if (memcmp(&Model.mixers[i], &zero, sizeof(zero)) != 0)
                return false;
        return true;
    }
};

}  // namespace

TEST_F(MixerEditing, SetMixersReplacesOneDestinationAndRegroups)
{
    // Destination 2 starts in two separate places and destination 0 comes after 13. The two old
    // lines of 2 give way to the new pair; the lines of 0 keep their order, source 2 before source
    // 5.
    Model.mixers[0] = line(13, SRC_AIL);
    Model.mixers[1] = line(2, SRC_THR);
    Model.mixers[2] = line(0, SRC_ELE);
    Model.mixers[3] = line(2, SRC_RUD);
    Model.mixers[4] = line(0, SRC_HOLD0);

    Mixer fresh[2] = {line(2, SRC_FMOD0), line(2, SRC_FMOD1)};
    ASSERT_EQ(MIXER_SetMixers(fresh, 2), 1);
    EXPECT_EQ(list(), "0:2 0:5 2:7 2:8 13:1 ");
    EXPECT_TRUE(tail_is_zero(5));
    EXPECT_EQ(MIXER_EditInProgress(), 0);

    Mixer out[4];
    EXPECT_EQ(MIXER_GetMixers(2, out, 4), 2);
    EXPECT_EQ(out[0].src, SRC_FMOD0);
    EXPECT_EQ(out[1].src, SRC_FMOD1);
    EXPECT_EQ(MIXER_GetMixers(0, out, 1), 1) << "at most count copied";
    EXPECT_EQ(out[0].src, SRC_ELE);
}

TEST_F(MixerEditing, StoredCopiesTakeTheTrimUnlessComplexAndFixedCurvesGetASource)
{
    Model.templates[1] = MIXERTEMPLATE_COMPLEX;
    // A stored source of 0 would read as an unused entry, so the fixed-curve line gets source 1:
    // that is the second 0:1 in the list below.
    Mixer simple[3] = {line(0, SRC_AIL), line(0, 0), line(0, 0)};
    simple[1].curve.type = CURVE_FIXED;  // no source, but a fixed curve needs none
    // simple[2] has no source and no fixed curve: skipped.
    ASSERT_EQ(MIXER_SetMixers(simple, 3), 1);
    Mixer complex = line(1, SRC_ELE);
    ASSERT_EQ(MIXER_SetMixers(&complex, 1), 1);

    EXPECT_EQ(list(), "0:1 0:1 1:2 ");
    EXPECT_EQ(Model.mixers[0].flags, MIXER_APPLY_TRIM);
    EXPECT_EQ(Model.mixers[1].flags, MIXER_APPLY_TRIM);
    EXPECT_EQ(CURVE_TYPE(&Model.mixers[1].curve), CURVE_FIXED);
    EXPECT_EQ(Model.mixers[2].flags, 0) << "a complex channel keeps the flags as given";
    EXPECT_EQ(simple[0].flags, 0) << "the caller's copy is not changed";
}

TEST_F(MixerEditing, CompactionDropsChannelsWithoutAMixerTemplate)
{
    Model.mixers[0] = line(0, SRC_AIL);
    Model.mixers[1] = line(1, SRC_ELE);
    Model.mixers[2] = line(0, 0);  // an empty entry inside the list
    Model.mixers[3] = line(2, SRC_THR);
    Model.mixers[4] = line(3, SRC_RUD);
    Model.templates[1] = MIXERTEMPLATE_NONE;
    Model.templates[3] = MIXERTEMPLATE_CYC2;
    // Adds nothing but still compacts. Channel 1 has no template and channel 3 a cyclic one, so
    // both lose their line, and the empty entry at index 2 closes up: five entries become two.
    ASSERT_EQ(MIXER_SetMixers(nullptr, 0), 1);
    EXPECT_EQ(list(), "0:1 2:3 ");
    EXPECT_TRUE(tail_is_zero(2));
}

TEST_F(MixerEditing, NoRoomLeavesTheListAndSaysSo)
{
    static Mixer many[NUM_MIXERS + 1];
    for (auto& m : many)
        m = line(0, SRC_AIL);
    {
        ConsoleCapture console;
        EXPECT_EQ(MIXER_SetMixers(many, NUM_MIXERS + 1), 0);
        EXPECT_EQ(console.finish(), "Need 89 free mixers, but only 88 are available\n");
    }
    EXPECT_EQ(list(), "");
    EXPECT_EQ(MIXER_EditInProgress(), 0) << "the guard is released on the early return";

    // 80 lines for Ch2; 9 more for Ch1 do not fit, 8 do.
    for (unsigned i = 0; i < 80; i++)
        Model.mixers[i] = line(1, SRC_ELE);
    // The channel's old lines count as room because they are replaced: 88 entries less the 80 of
    // Ch2 leave 8, even though only 7 are empty.
    Model.mixers[80] = line(0, SRC_THR);
    {
        ConsoleCapture console;
        EXPECT_EQ(MIXER_SetMixers(many, 9), 0);
        EXPECT_EQ(console.finish(), "Need 9 free mixers, but only 8 are available\n");
    }
    EXPECT_EQ(Model.mixers[80].src, SRC_THR) << "unchanged";
    ASSERT_EQ(MIXER_SetMixers(many, 8), 1);
    Mixer out[NUM_MIXERS];
    EXPECT_EQ(MIXER_GetMixers(0, out, NUM_MIXERS), 8);
    EXPECT_EQ(MIXER_GetMixers(1, out, NUM_MIXERS), 80);
    EXPECT_EQ(Model.mixers[0].dest, 0) << "Ch1 first";
}

TEST_F(MixerEditing, ComputationWaitsWhileAnEditIsOpen)
{
    Model.mixers[0] = line(0, SRC_AIL);
    open_channel(0);
    gui.aileron = 10;
    tick();
    ASSERT_EQ(Channels[0], 10000);

    MIXER_BeginEdit();
    // Edits are counted, so two begins need two ends before the computation runs again.
    MIXER_BeginEdit();  // nested
    gui.aileron = 0;
    Model.mixers[0].src = 0;  // a half-done edit
    tick();
    EXPECT_EQ(Channels[0], 10000) << "previous outputs kept";
    // The stick already stands at step 0, so 10000 here shows that the inputs are not read either.
    EXPECT_EQ(raw(SRC_AIL), 10000) << "nothing computed";
    MIXER_EndEdit();
    tick();
    EXPECT_EQ(Channels[0], 10000) << "still held by the outer edit";
    Model.mixers[0].src = SRC_AIL;
    MIXER_EndEdit();
    tick();
    EXPECT_EQ(Channels[0], -10000);
}

TEST_F(MixerEditing, Accessors)
{
    EXPECT_EQ(MIXER_GetAllMixers(), Model.mixers);
    EXPECT_EQ(MIXER_GetAllTrims(), Model.trims);

    Limit l;
    memset(&l, 0x5A, sizeof(l));
    MIXER_SetDefaultLimit(&l);
    EXPECT_EQ(l.max, 150);
    EXPECT_EQ(l.min, 150);
    EXPECT_EQ(l.servoscale, 100);
    EXPECT_EQ(l.servoscale_neg, 0);
    EXPECT_EQ(l.speed, 0x5A) << "other fields left as they were";
    MIXER_SetLimit(11, &l);
    Limit back;
    MIXER_GetLimit(11, &back);
    EXPECT_EQ(memcmp(&back, &l, sizeof(l)), 0);
    MIXER_SetLimit(12, &l);  // no such channel: nothing
    // The variable still holds the limit of channel 11, so zeros prove that an index out of range
    // clears the result.
    MIXER_GetLimit(12, &back);
    const Limit zero{};
    EXPECT_EQ(memcmp(&back, &zero, sizeof(zero)), 0);

    MIXER_SetTemplate(21, MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(MIXER_GetTemplate(21), MIXERTEMPLATE_COMPLEX);
    MIXER_SetTemplate(22, MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(MIXER_GetTemplate(22), MIXERTEMPLATE_NONE);

    Mixer m;
    memset(&m, 0x33, sizeof(m));
    // The smooth bit shares the byte with the curve type and must survive the change to
    // CURVE_EXPO.
    m.curve.type = (CurveType)(CURVE_9POINT | CURVE_SMOOTH);
    MIXER_InitMixer(&m, 4);
    EXPECT_EQ(m.src, 5);
    EXPECT_EQ(m.dest, 4);
    EXPECT_EQ(m.scalar, 100);
    EXPECT_EQ(m.offset, 0);
    EXPECT_EQ(m.sw, 0);
    EXPECT_EQ(m.flags, 0x33) << "flags unchanged";
    EXPECT_EQ((u8)m.curve.type, CURVE_EXPO | CURVE_SMOOTH);
    for (s8 p : m.curve.points)
        EXPECT_EQ(p, 0);
}

TEST_F(MixerEditing, Names)
{
    const char* templates[] = {"None", "Simple", "Expo&DR", "Complex", "Cyclic1", "Cyclic2", "Cyclic3", "Unknown"};
    for (int t = 0; t < 8; t++)
        EXPECT_STREQ(MIXER_TemplateName((TemplateType)t), templates[t]);
    const char* swash[] = {"None", "120", "120X", "140", "90", ""};
    for (int t = 0; t < 6; t++)
        EXPECT_STREQ(MIXER_SwashType((SwashType)t), swash[t]);
}
