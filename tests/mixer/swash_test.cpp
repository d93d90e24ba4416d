/*
 * The tests check how the aileron, elevator and collective inputs are combined into the three
 * swash outputs. The first sets the model's swash settings for one table row at a time and asks
 * MIXER_CreateCyclicOutput directly for outputs 1 to 3. The second sends stick positions through a
 * full mixer tick, where the cyclic templates read the virtual channels filled by mixers 0 to 2.
 */
#include "mixer/mixer_fixture.h"

using MixerSwash = MixerFixture;

namespace {

// One row of settings, inputs and expected outputs; what names the row when a check fails.
struct SwashCase {
    const char* what;
    SwashType type;
    // Bit 0 inverts the elevator, bit 1 the aileron and bit 2 the collective.
    u8 invert;
    // Percentages in the order aileron, elevator, collective: with 50, 25, 60 the inputs 2000,
    // 4000, 6000 become 1000, 1000, 3600.
    u8 mix[3];
    s16 a, e, c;  // virtual channels 1..3
    s16 out[3];
};

}  // namespace

// Each swash type, mixes, inversions, rounding of the halves toward zero
// and saturation at the 16-bit limits instead of wrapping.
TEST_F(MixerSwash, CyclicOutputs)
{
    // For type 120, output 1 is c - e, output 2 is c + e/2 + a and output 3 is c + e/2 - a: 2000,
    // 10000 and 6000 in the second row. The 120X rows swap the roles of a and e. SWASH_TYPE_LAST
    // ignores the percentages but still inverts, while an unknown type does neither.
    const SwashCase cases[] = {
        {"none passes virtual channels", SWASH_TYPE_NONE, 0, {100, 100, 100}, 2000, 4000, 6000, {2000, 4000, 6000}},
        {"120", SWASH_TYPE_120, 0, {100, 100, 100}, 2000, 4000, 6000, {2000, 10000, 6000}},
        {"120 collective only", SWASH_TYPE_120, 0, {100, 100, 100}, 0, 0, 10000, {10000, 10000, 10000}},
        {"120 odd halves toward zero", SWASH_TYPE_120, 0, {100, 100, 100}, 0, -1981, 0, {1981, -990, -990}},
        {"120X", SWASH_TYPE_120X, 0, {100, 100, 100}, 2000, 4000, 6000, {4000, 11000, 3000}},
        {"120X odd halves toward zero", SWASH_TYPE_120X, 0, {100, 100, 100}, -3, 0, 0, {3, -1, -1}},
        {"140", SWASH_TYPE_140, 0, {100, 100, 100}, 2000, 4000, 6000, {2000, 12000, 8000}},
        {"90", SWASH_TYPE_90, 0, {100, 100, 100}, 2000, 4000, 6000, {2000, 8000, 4000}},
        {"last: no mix", SWASH_TYPE_LAST, 0, {10, 10, 10}, 2000, 4000, 6000, {2000, 4000, 6000}},
        {"last: inversions", SWASH_TYPE_LAST, 7, {10, 10, 10}, 2000, 4000, 6000, {-2000, -4000, -6000}},
        {"mix percentages", SWASH_TYPE_90, 0, {50, 25, 60}, 2000, 4000, 6000, {2600, 4600, 2600}},
        {"invert elevator", SWASH_TYPE_120, 1, {100, 100, 100}, 2000, 4000, 6000, {10000, 6000, 2000}},
        {"invert aileron", SWASH_TYPE_90, 2, {100, 100, 100}, 2000, 4000, 6000, {2000, 4000, 8000}},
        {"invert collective", SWASH_TYPE_90, 4, {100, 100, 100}, 2000, 4000, 6000, {-10000, -4000, -8000}},
        {"saturates high", SWASH_TYPE_120, 0, {100, 100, 100}, 10000, 10000, 30000, {20000, 32767, 25000}},
        {"saturates low", SWASH_TYPE_120, 0, {100, 100, 100}, 10000, 10000, -30000, {-32768, -15000, -32768}},
        {"a sum back in range is exact", SWASH_TYPE_120, 0, {100, 100, 100}, 5000, 10000, -30000, {-32768, -20000, -30000}},
        {"inverting -32768 saturates", SWASH_TYPE_LAST, 1, {0, 0, 0}, 0, -32768, 0, {0, 32767, 0}},
        {"mix over 100 % saturates", SWASH_TYPE_90, 0, {200, 100, 100}, 20000, 0, 0, {0, 32767, -32768}},
        {"unknown type mixes nothing", (SwashType)7, 7, {100, 100, 100}, 2000, 4000, 6000, {2000, 4000, 6000}},
    };
    for (const auto& k : cases) {
        Model.swash_type = k.type;
        Model.swash_invert = k.invert;
        memcpy(Model.swashmix, k.mix, 3);
        volatile s16 values[MIXER_NUM_SOURCES] = {};
        values[SRC_VIRT1] = k.a;
        values[SRC_VIRT1 + 1] = k.e;
        values[SRC_VIRT1 + 2] = k.c;
        // Outputs are numbered from 1, the expected array from 0.
        for (unsigned n = 1; n <= 3; n++)
            EXPECT_EQ(MIXER_CreateCyclicOutput(values, n), k.out[n - 1]) << k.what << ", output " << n;
    }
}

// The cyclic templates put the swash outputs on their channels after the
// mixer list and before the limits.
TEST_F(MixerSwash, CyclicTemplatesDriveTheirChannels)
{
    Model.swash_type = SWASH_TYPE_120;
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 100;
    for (u8 v = 0; v < 3; v++) {
        Model.templates[12 + v] = MIXERTEMPLATE_SIMPLE;
        open_channel(v);
    }
    // Outputs 1 and 2 are swapped on purpose, so a template that used its channel number instead
    // of its own output number would fail.
    Model.templates[0] = MIXERTEMPLATE_CYC2;
    Model.templates[1] = MIXERTEMPLATE_CYC1;
    Model.templates[2] = MIXERTEMPLATE_CYC3;
    set_mixer(0, 12, SRC_AIL);
    set_mixer(1, 13, SRC_ELE);
    set_mixer(2, 14, SRC_THR);
    Model.limits[2].flags = CH_REVERSE;
    gui.aileron = 6;   // 2000
    gui.elevator = 7;  // 4000
    gui.throttle = 8;  // 6000
    tick();
    EXPECT_EQ(Channels[0], 10000) << "Ch1 carries output 2";
    EXPECT_EQ(Channels[1], 2000) << "Ch2 carries output 1";
    EXPECT_EQ(Channels[2], -6000) << "Ch3 carries output 3, reversed by its limit";
    EXPECT_EQ(raw(SRC_CH1), 10000) << "the mixed value before limits is the swash output";
}
