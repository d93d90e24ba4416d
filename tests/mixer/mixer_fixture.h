#pragma once
// A cleared model and transmitter, centred sticks, a cleared mixer, and
// helpers to build mixer lines and move the panel.
#include <gtest/gtest.h>
#include <cstring>

#include "mixer.h"
#include "curves.h"
#include "target.h"
#include "config/model.h"
#include "config/tx.h"
#include "panel.h"
#include "headless.h"

// Source numbers of this transmitter, as the model stores them.
enum : u8 {
    SRC_AIL = 1,
    SRC_ELE = 2,
    SRC_THR = 3,
    SRC_RUD = 4,
    SRC_HOLD0 = 5,
    SRC_HOLD1 = 6,
    SRC_FMOD0 = 7,
    SRC_FMOD1 = 8,
    SRC_SWA0 = 9,
    SRC_CH1 = 15,
    SRC_VIRT1 = 27,
    SRC_PPM1 = 37,
    INV = 0x80,
};

class MixerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        memset(&Model, 0, sizeof(Model));
        memset(&Transmitter, 0, sizeof(Transmitter));
        Transmitter.mode = MODE_1;
        Transmitter.volume = 5;
        for (int* axis : {&gui.aileron, &gui.elevator, &gui.throttle, &gui.rudder})
            *axis = 5;
        gui.rud_dr = gui.gear = gui.ele_dr = gui.ail_dr = 0;
        ppmSync = 0;
        for (auto& p : ppmChannels)
            p = 0;
        for (auto& m : Model.ppm_map)
            m = -1;
        HEADLESS_SetMs(1000);
        MIXER_Init();
    }

    // Stick steps 0..10 read as -10000..10000 in steps of 2000.
    static int step_for(s16 value) { return (value + 10000) / 2000; }

    // HOLD in position 0 (HOLD0 on) or 1 (HOLD1 on).
    static void set_hold(int pos) { gui.rud_dr = pos; }

    // A replace mixer at position `slot`: dest = src, 100 %, 1:1 curve.
    static Mixer& set_mixer(unsigned slot, u8 dest, u8 src)
    {
        Mixer& m = Model.mixers[slot];
        memset(&m, 0, sizeof(m));
        m.src = src;
        m.dest = dest;
        m.scalar = 100;
        m.curve.type = CURVE_NONE;
        return m;
    }

    // Output channel c with limits of 150 % and a Simple template.
    static void open_channel(unsigned c)
    {
        MIXER_SetDefaultLimit(&Model.limits[c]);
        Model.templates[c] = MIXERTEMPLATE_SIMPLE;
    }

    static void tick(int times = 1)
    {
        for (int i = 0; i < times; i++) {
            HEADLESS_AddMs(5);
            MIXER_CalcChannels();
        }
    }

    static s16 raw(unsigned src) { return MIXER_GetInputs()[src]; }
};
