// The computation runs on the tick with the main thread parked: it must
// not allocate and must not print.
#include <string>

#include "mixer/mixer_fixture.h"
#include "support/alloc_count.h"
#include "support/console_capture.h"

using MixerRealtime = MixerFixture;

// Every part of the computation in use at once: a full list of 88 lines
// over all curve and mux types, trims, swash outputs, safety, speed and a
// trainer in source mode.
TEST_F(MixerRealtime, FullComputationAllocatesAndPrintsNothing)
{
    for (unsigned d = 0; d < NUM_CHANNELS; d++)
        Model.templates[d] = (u8)(d < 3 ? MIXERTEMPLATE_CYC1 + d : (unsigned)MIXERTEMPLATE_COMPLEX);
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        MIXER_SetDefaultLimit(&Model.limits[c]);
        Model.limits[c].speed = (u8)(c * 20);
        Model.limits[c].safetysw = c == 5 ? SRC_HOLD1 : 0;
        Model.limits[c].subtrim = (s16)(c * 7 - 40);
    }
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        Mixer& m = set_mixer(i, (u8)(i % NUM_CHANNELS), (u8)(1 + i % 44));
        m.curve.type = (CurveType)((i % CURVE_MAX) | (i & 1 ? CURVE_SMOOTH : 0));
        for (unsigned p = 0; p < MAX_POINTS; p++)
            m.curve.points[p] = (s8)((int)(i * 37 + p * 53) % 201 - 100);
        m.flags = (u8)((i % MUX_LAST) | (i % 3 == 0 ? MIXER_APPLY_TRIM : 0));
        m.sw = i % 5 == 0 ? (u8)(SRC_FMOD0 | (i & INV)) : 0;
        m.scalar = (s8)(i * 3 % 250 - 125);
        m.offset = (s8)(i % 21 - 10);
    }
    for (unsigned t = 0; t < NUM_TRIMS; t++) {
        Model.trims[t].src = (u8)(1 + t);
        Model.trims[t].step = (u8)(t * 40);
        Model.trims[t].sw = t == 2 ? SRC_HOLD0 : 0;
        Model.trims[t].value[0] = (s8)(t * 9);
    }
    Model.swash_type = SWASH_TYPE_120;
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 80;
    Model.num_ppmin = (PPM_IN_SOURCE << 6) | 8;
    ppmSync = 1;

    ConsoleCapture console;  // the firmware's console writes file descriptor 1
    testing::internal::CaptureStderr();
    AllocCount allocations;
    for (int run = 0; run < 200; run++) {
        gui.aileron = run % 11;
        gui.throttle = (run / 3) % 11;
        gui.rud_dr = run / 50;
        gui.gear = run / 20;
        ppmChannels[run % 8] = (s16)(run * 97 - 10000);
        tick();
    }
    const unsigned allocated = allocations.finish();
    const std::string out = console.finish();
    const std::string err = testing::internal::GetCapturedStderr();
    ppmSync = 0;

    EXPECT_EQ(allocated, 0u);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

// The counter itself works, so a zero above means something.
TEST_F(MixerRealtime, AllocationCounterSeesAnAllocation)
{
    AllocCount allocations;
    auto* p = new std::string(100, 'x');
    EXPECT_GE(allocations.finish(), 1u);
    delete p;
}
