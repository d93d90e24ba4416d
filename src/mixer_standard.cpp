// Standard mode's fixed places in the mixer list, its shape check and the
// rewriting of the mixers when a switch or the channel order changes.
#include "mixer_standard.h"

#include <cstring>

#include "target.h"
#include "inputs.h"
#include "mixer.h"
#include "remap_channels.h"
#include "timer.h"
#include "config/model.h"

#define DEST_VIRT1 12
#define DEST_VIRT2 13
#define DEST_VIRT3 14
#define DEST_VIRT10 21
#define DEST_RUDDER 3  // Ch4
// The first three channels are the ones the protocols' orders shuffle.
#define ORDERED_CHANNELS 3
// Mixers of one function: up to three switch positions and a hold mixer.
#define MAX_FUNCTION_MIXERS 4

struct MappedSimpleChannels mapped_std_channels = {
    DEST_VIRT1, DEST_VIRT2, 2, DEST_RUDDER, DEST_VIRT3, GYROOUTPUT_GEAR, GYROOUTPUT_AUX2, 1, 0,
    {INP_FMOD0, INP_HOLD0, INP_FMOD0, INP_HOLD0, INP_HOLD0, INP_FMOD0},
};

static const u8 PRESET_SWITCHES[SWITCHFUNC_LAST] = {INP_FMOD0, INP_HOLD0, INP_FMOD0,
                                                    INP_HOLD0, INP_HOLD0, INP_FMOD0};

const char* STDMIXER_ModeName(int mode) { return mode == 0 ? "Advanced" : "Standard"; }

// The current protocol's channel order, or the default one.
static const u8* channel_order(void)
{
    const unsigned p = (unsigned)Model.protocol;
    const u8* map = p < PROTOCOL_COUNT ? ProtocolChannelMap[p] : nullptr;
    return map ? map : EATRG;
}

// Throttle, aileron and elevator output channels of the current order.
static void ordered_channels(u8* throttle, u8* aile, u8* elev)
{
    const u8* o = channel_order();
    for (u8 c = 0; c < ORDERED_CHANNELS; c++) {
        if (o[c] == INP_THROTTLE)
            *throttle = c;
        else if (o[c] == INP_AILERON)
            *aile = c;
        else if (o[c] == INP_ELEVATOR)
            *elev = c;
    }
}

// The places of every function for the current protocol, switches preset.
static void preset_channels(struct MappedSimpleChannels* m)
{
    m->aile = DEST_VIRT1;
    m->elev = DEST_VIRT2;
    m->rudd = DEST_RUDDER;
    m->pitch = DEST_VIRT3;
    m->gear = GYROOUTPUT_GEAR;
    m->aux2 = GYROOUTPUT_AUX2;
    // The default order's places, kept should an order lack one of them.
    m->throttle = 2;
    m->actual_aile = 1;
    m->actual_elev = 0;
    ordered_channels(&m->throttle, &m->actual_aile, &m->actual_elev);
    memcpy(m->switches, PRESET_SWITCHES, sizeof(m->switches));
}

void STDMIXER_Preset(void)
{
    if (Model.mixer_mode != MIXER_STANDARD)
        return;
    preset_channels(&mapped_std_channels);
    STDMIXER_InitSwitches();
    STDMIXER_SaveSwitches();
}

void STDMIXER_SetChannelOrderByProtocol(void)
{
    struct MappedSimpleChannels* m = &mapped_std_channels;
    CLOCK_ResetWatchdog();

    // The throttle hold travels with the throttle to its new channel.
    u8 safetysw = 0;
    s16 safetyval = 0;
    for (unsigned c = 0; c < ORDERED_CHANNELS; c++) {
        if (Model.limits[c].safetysw) {
            safetysw = Model.limits[c].safetysw;
            safetyval = Model.limits[c].safetyval;
        }
    }
    ordered_channels(&m->throttle, &m->actual_aile, &m->actual_elev);
    m->aile = m->actual_aile;
    m->elev = m->actual_elev;

    Model.limits[m->throttle].safetysw = safetysw;
    Model.limits[m->throttle].safetyval = safetyval;
    Model.limits[m->actual_aile].safetysw = 0;
    Model.limits[m->actual_aile].safetyval = 0;
    Model.limits[m->actual_elev].safetysw = 0;
    Model.limits[m->actual_elev].safetyval = 0;

    Model.templates[m->throttle] = MIXERTEMPLATE_COMPLEX;
    Model.templates[m->actual_aile] = MIXERTEMPLATE_CYC1;
    Model.templates[m->actual_elev] = MIXERTEMPLATE_CYC2;

    // Held across the rewrite and the compaction, so the tick never runs
    // the list with a hole in it: the computation stops at the first empty
    // entry, and every mixer behind a removed one would go silent.
    MIXER_BeginEdit();
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        struct Mixer* mx = &Model.mixers[i];
        if (MIXER_SRC(mx->src) == 0)
            continue;
        if (mx->dest == DEST_VIRT10)
            mx->src = 0;
        else if (MIXER_MUX(mx) == MUX_REPLACE && mx->src == INP_THROTTLE && mx->dest < NUM_OUT_CHANNELS)
            mx->dest = m->throttle;
    }
    Model.templates[DEST_VIRT10] = MIXERTEMPLATE_NONE;
    MIXER_SetMixers(nullptr, 0);
    MIXER_EndEdit();
    m->aile = DEST_VIRT1;
    m->elev = DEST_VIRT2;

    for (unsigned i = 0; i < NUM_TIMERS; i++) {
        if (Model.timer[i].src)
            Model.timer[i].src = (u8)(MIXER_SRC_CHANNEL + m->throttle);
        TIMER_Reset(i);
    }
    CLOCK_ResetWatchdog();
}

unsigned STDMIXER_ValidateTraditionModel(void)
{
    // Checked against the places the current protocol gives, not the last
    // ones stored: the check runs on models still in advanced mode, for
    // which nothing has been placed yet.
    struct MappedSimpleChannels m;
    preset_channels(&m);
    unsigned pitch = 0, throttle = 0, gyro = 0, drexp = 0;
    for (unsigned i = 0; i < NUM_MIXERS; i++) {
        const struct Mixer* mx = &Model.mixers[i];
        if (MIXER_SRC(mx->src) == 0 || MIXER_MUX(mx) != MUX_REPLACE)
            continue;
        if (mx->dest == DEST_VIRT10)
            return 0;
        if (mx->dest == m.pitch)
            pitch++;
        else if (mx->dest == m.throttle)
            throttle++;
        else if (mx->dest == m.gear || mx->dest == m.aux2)
            gyro++;
        else if (mx->dest == m.aile || mx->dest == m.elev || mx->dest == m.rudd)
            drexp++;
    }
    unsigned cyclic = 0;
    for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++) {
        const u8 t = Model.templates[c];
        if (t == MIXERTEMPLATE_CYC1 || t == MIXERTEMPLATE_CYC2 || t == MIXERTEMPLATE_CYC3)
            cyclic++;
    }
    return throttle == 3 && (pitch == 3 || pitch == 4) && gyro >= 3 && drexp == 9 && cyclic == 3;
}

void STDMIXER_InitSwitches(void)
{
    struct MappedSimpleChannels* m = &mapped_std_channels;
    if (m->throttle < NUM_OUT_CHANNELS && Model.limits[m->throttle].safetysw)
        m->switches[SWITCHFUNC_HOLD] = (u8)MIXER_SRC(Model.limits[m->throttle].safetysw);

    enum { FOUND_ALL = (1 << SWITCHFUNC_LAST) - 1 - (1 << SWITCHFUNC_HOLD) };
    unsigned found = 0;
    for (unsigned i = 0; i < NUM_MIXERS && found != FOUND_ALL; i++) {
        const struct Mixer* mx = &Model.mixers[i];
        if (MIXER_SRC(mx->src) == 0 || MIXER_SRC(mx->sw) == 0 || MIXER_MUX(mx) != MUX_REPLACE)
            continue;
        int func = -1;
        if (mx->dest == m->gear || mx->dest == m->aux2)
            func = SWITCHFUNC_GYROSENSE;
        else if (mx->dest == m->rudd)
            func = SWITCHFUNC_DREXP_RUD;
        else if (mx->dest == m->aile)
            func = SWITCHFUNC_DREXP_AIL;
        else if (mx->dest == m->elev)
            func = SWITCHFUNC_DREXP_ELE;
        else if (mx->dest == DEST_VIRT3)
            func = SWITCHFUNC_FLYMODE;
        if (func < 0 || (found & (1u << func)))
            continue;
        m->switches[func] = mx->sw;
        found |= 1u << func;
    }
}

// Gives the mixers of `dest` one mixer per position of the function's
// switch: mixer 0 always on, mixer k on in position k. `hold` (position 0
// of the hold switch, or 0) marks a destination that may end in a
// throttle-hold mixer, which is kept last.
static void save_switch(unsigned dest, enum FunctionSwitch func, int hold)
{
    const int s = INPUT_GetFirstSwitch(mapped_std_channels.switches[func]);
    struct Mixer mixers[MAX_FUNCTION_MIXERS + 1];
    int count = MIXER_GetMixers((int)dest, mixers, MAX_FUNCTION_MIXERS);
    if (count == 0)
        return;

    struct Mixer hold_mixer;
    const bool has_hold = hold && count > 2 && mixers[1].sw != mixers[count - 1].sw;
    if (has_hold) {
        hold_mixer = mixers[count - 1];
        // Not a position mixer: a missing position copies the one before
        // it, never the hold curve.
        count--;
    }
    // A function whose switch is no switch keeps its base mixer rather
    // than losing every mixer of the destination.
    int positions = INPUT_NumSwitchPos((unsigned)s);
    if (positions < 1)
        positions = 1;

    mixers[0].sw = 0;
    for (int k = 1; k < positions; k++) {
        if (k >= count)
            mixers[k] = mixers[k - 1];
        mixers[k].sw = (u8)(s + k);
    }
    int total = positions;
    if (has_hold) {
        hold_mixer.sw = (u8)(hold | MIXER_SRC_INVERT);
        mixers[total++] = hold_mixer;
    }
    MIXER_SetMixers(mixers, total);
}

void STDMIXER_SaveSwitches(void)
{
    const struct MappedSimpleChannels* m = &mapped_std_channels;
    MIXER_BeginEdit();
    save_switch(m->gear, SWITCHFUNC_GYROSENSE, 0);
    save_switch(m->aux2, SWITCHFUNC_GYROSENSE, 0);
    save_switch(m->aile, SWITCHFUNC_DREXP_AIL, 0);
    save_switch(m->elev, SWITCHFUNC_DREXP_ELE, 0);
    save_switch(m->rudd, SWITCHFUNC_DREXP_RUD, 0);
    save_switch(m->throttle, SWITCHFUNC_FLYMODE, 0);
    save_switch(m->pitch, SWITCHFUNC_FLYMODE, INPUT_GetFirstSwitch(m->switches[SWITCHFUNC_HOLD]));
    MIXER_EndEdit();
}
