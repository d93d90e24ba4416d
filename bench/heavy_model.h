#pragma once
// The heaviest model the mixer can be given: all 88 mixer lines on smooth
// 13-point curves, every output with a servo speed, a 120 degree swash
// fed by virtual channels 1..3, and sticks off centre so no curve takes
// a shortcut at zero.
#include <cstring>

#include "mixer.h"
#include "curves.h"
#include "config/model.h"
#include "config/tx.h"
#include "panel.h"

static inline void BENCH_LoadHeavyModel(void)
{
    memset(&Model, 0, sizeof(Model));
    Transmitter.mode = MODE_2;  // the stick-mode mapping is on the path too
    gui.aileron = 7;
    gui.elevator = 3;
    gui.throttle = 8;
    gui.rudder = 4;
    gui.rud_dr = 1;
    gui.gear = 1;

    // Four lines per destination, 22 destinations: 88 lines. The first
    // line replaces, the others combine so every mux path is taken.
    static const u8 mux_of_line[4] = {MUX_REPLACE, MUX_ADD, MUX_MULTIPLY, MUX_MAX};
    unsigned slot = 0;
    for (unsigned dest = 0; dest < NUM_CHANNELS; dest++) {
        for (unsigned line = 0; line < 4; line++, slot++) {
            struct Mixer* m = &Model.mixers[slot];
            m->src = (u8)(1 + (dest + line) % 4);  // the four sticks
            if (line == 3)
                m->src |= MIXER_SRC_INVERT;
            m->dest = (u8)dest;
            m->sw = line == 1 ? (u8)6 : 0;  // HOLD1, on with rud_dr = 1
            m->scalar = (s8)(60 + 10 * line);
            m->offset = (s8)line;
            m->flags = (u8)(mux_of_line[line] | MIXER_APPLY_TRIM);
            m->curve.type = (enum CurveType)(CURVE_13POINT | CURVE_SMOOTH);
            for (unsigned p = 0; p < MAX_POINTS; p++)
                m->curve.points[p] = (s8)(-100 + (int)(p * p * 200 / 144) - (int)line * 3);
        }
    }

    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        MIXER_SetDefaultLimit(&Model.limits[c]);
        Model.limits[c].speed = (u8)(20 + c);
        Model.limits[c].subtrim = (s16)(c * 5);
        Model.limits[c].servoscale_neg = 90;
        Model.templates[c] = MIXERTEMPLATE_COMPLEX;
    }
    Model.templates[0] = MIXERTEMPLATE_CYC1;
    Model.templates[1] = MIXERTEMPLATE_CYC2;
    Model.templates[2] = MIXERTEMPLATE_CYC3;
    Model.swash_type = SWASH_TYPE_120;
    Model.swashmix[0] = Model.swashmix[1] = Model.swashmix[2] = 60;

    for (unsigned i = 0; i < 4; i++) {
        Model.trims[i].src = (u8)(i + 1);
        Model.trims[i].step = 1;
        Model.trims[i].value[0] = (s8)(3 * (int)i - 4);
    }
    MIXER_Init();
}
