// Standard mode's places in the mixer list: presets per protocol, the
// channel-order change, the shape check and the switch rewriting.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mixer_fixture.h"
#include "mixer_standard.h"
#include "timer.h"

namespace {

// Destinations count from 0, sources from 1. A channel's source is its destination plus 15:
// DEST_CH1 is 0 and SRC_CH1 is 15, DEST_VIRT1 is 12 and SRC_VIRT1 is 27.
enum : u8 {
    SRC_SWA1 = 10,
    SRC_SWA2 = 11,
    DEST_CH1 = 0,
    DEST_CH3 = 2,
    DEST_RUD = 3,
    DEST_GEAR = 4,
    DEST_VIRT1 = 12,
    DEST_VIRT2 = 13,
    DEST_PITCH = 14,
    DEST_VIRT10 = 21,
};

// Puts the model in standard mode with the Devo channel order, and gives back the globals
// Transmitter and mapped_std_channels, which the base class does not restore. The mixers' scalars
// step down from 100 by 10, so a test can trace each one through moves and copies.
class StandardMode : public MixerFixture {
protected:
    void SetUp() override
    {
        // Taken before the base SetUp, which clears Transmitter.
        saved_tx_ = Transmitter;
        MixerFixture::SetUp();  // all switches fitted: SW A and SW B have three positions
        saved_map_ = mapped_std_channels;
        Model.mixer_mode = MIXER_STANDARD;
        Model.protocol = PROTOCOL_DEVO;
    }
    void TearDown() override
    {
        mapped_std_channels = saved_map_;
        Transmitter = saved_tx_;
    }

    // `count` replace mixers on `dest` from `src`, scalar 100, 90, 80 ..;
    // mixer k > 0 switched by position k of the switch whose first
    // position is `sw0`.
    static void add_function(u8 dest, u8 src, int count, u8 sw0)
    {
        std::vector<Mixer> mixers(count);
        for (int k = 0; k < count; k++) {
            Mixer& m = mixers[k];
            memset(&m, 0, sizeof(m));
            m.src = src;
            m.dest = dest;
            m.scalar = (s8)(100 - 10 * k);
            // Mixer 0 has no switch and serves as the base. A fourth mixer gets sw0 + 3, for SW A
            // 9 + 3 = 12, which is past its three positions, so the caller has to give it another
            // switch.
            m.sw = k ? (u8)(sw0 + k) : 0;
        }
        ASSERT_EQ(MIXER_SetMixers(mixers.data(), count), 1);
    }

    // The helicopter set-up the standard pages expect, for the default
    // order (ELE, AIL, THR on Ch1..Ch3), each function on a three-position
    // switch and a throttle-hold mixer last on the pitch.
    static void build_heli()
    {
        const u8 templates[] = {MIXERTEMPLATE_CYC2,    MIXERTEMPLATE_CYC1,   MIXERTEMPLATE_COMPLEX,
                                MIXERTEMPLATE_EXPO_DR, MIXERTEMPLATE_EXPO_DR, MIXERTEMPLATE_CYC3};
        // Templates come before the mixers, because MIXER_SetMixers drops lines of channels
        // without one. The loop supplies the limits; the Simple templates it sets are then
        // overwritten.
        for (unsigned c = 0; c < NUM_OUT_CHANNELS; c++)
            open_channel(c);
        memcpy(Model.templates, templates, sizeof(templates));
        for (unsigned c = sizeof(templates); c < NUM_OUT_CHANNELS; c++)
            Model.templates[c] = MIXERTEMPLATE_NONE;
        Model.templates[DEST_VIRT1] = MIXERTEMPLATE_EXPO_DR;
        Model.templates[DEST_VIRT2] = MIXERTEMPLATE_EXPO_DR;
        Model.templates[DEST_PITCH] = MIXERTEMPLATE_COMPLEX;
        Model.swash_type = SWASH_TYPE_120;
        add_function(DEST_CH3, SRC_THR, 3, SRC_SWA0);
        add_function(DEST_RUD, SRC_RUD, 3, SRC_SWA0);
        add_function(DEST_GEAR, SRC_AIL, 3, SRC_SWA0);
        add_function(DEST_VIRT1, SRC_AIL, 3, SRC_SWA0);
        add_function(DEST_VIRT2, SRC_ELE, 3, SRC_SWA0);
        add_function(DEST_PITCH, SRC_THR, 4, SRC_SWA0);
        // The fourth pitch mixer, scalar 70, becomes the hold mixer: it acts once HOLD leaves
        // position 0. The throttle's safety switch uses the same source, and STDMIXER_Preset reads
        // the hold switch from there.
        Mixer* hold = pitch_hold();
        ASSERT_NE(hold, nullptr);
        hold->sw = SRC_HOLD0 | INV;
        Model.limits[DEST_CH3].safetysw = SRC_HOLD0 | INV;
        Model.limits[DEST_CH3].safetyval = -100;
    }

    static std::vector<Mixer> mixers_of(u8 dest)
    {
        Mixer m[NUM_MIXERS];
        return std::vector<Mixer>(m, m + MIXER_GetMixers(dest, m, NUM_MIXERS));
    }

    static Mixer* pitch_hold()
    {
        // Takes the last pitch entry in list order, which is where build_heli puts the hold mixer,
        // or null if there is none. The pointer leads into Model.mixers, so after a later
        // MIXER_SetMixers it may stand on another entry.
        Mixer* last = nullptr;
        for (Mixer& m : Model.mixers)
            if (m.src && m.dest == DEST_PITCH)
                last = &m;
        return last;
    }

    // The used entries come first: no empty entry before a used one.
    static bool compact()
    {
        // Once an empty entry has been seen, a used one after it means the list has a gap.
        bool hole = false;
        for (const Mixer& m : Model.mixers) {
            if (!MIXER_SRC(m.src))
                hole = true;
            else if (hole)
                return false;
        }
        return true;
    }

    // The variable of the same name hides the type, hence the struct keyword.
    struct Transmitter saved_tx_;
    struct MappedSimpleChannels saved_map_;
};

TEST_F(StandardMode, PresetPlacesThrottleByTheProtocolsOrder)
{
    const struct {
        enum Protocols protocol;
        u8 throttle, aile, elev;
    } cases[] = {
        {PROTOCOL_DEVO, 2, 1, 0},
        {PROTOCOL_DSM2, 0, 1, 2},
        {PROTOCOL_FLYSKY, 2, 0, 1},
        {PROTOCOL_NONE, 2, 1, 0},  // no order of its own: the default one
    };
    for (const auto& c : cases) {
        // Each case starts from a fill pattern, so no place left by the case before can match by
        // chance.
        memset(&mapped_std_channels, 0xEE, sizeof(mapped_std_channels));
        Model.protocol = c.protocol;
        STDMIXER_Preset();
        const MappedSimpleChannels& m = mapped_std_channels;
        EXPECT_EQ(m.throttle, c.throttle) << c.protocol;
        EXPECT_EQ(m.actual_aile, c.aile) << c.protocol;
        EXPECT_EQ(m.actual_elev, c.elev) << c.protocol;
        // The aileron and elevator functions live on virtual channels whatever the protocol;
        // actual_aile and actual_elev are the outputs that change with it.
        EXPECT_EQ(m.aile, DEST_VIRT1);
        EXPECT_EQ(m.elev, DEST_VIRT2);
        EXPECT_EQ(m.pitch, DEST_PITCH);
        EXPECT_EQ(m.rudd, DEST_RUD);
        EXPECT_EQ(m.gear, GYROOUTPUT_GEAR);
        EXPECT_EQ(m.aux2, GYROOUTPUT_AUX2);
        const u8 preset[SWITCHFUNC_LAST] = {SRC_FMOD0, SRC_HOLD0, SRC_FMOD0, SRC_HOLD0, SRC_HOLD0, SRC_FMOD0};
        EXPECT_EQ(memcmp(m.switches, preset, sizeof(preset)), 0) << "an empty model keeps the preset switches";
    }

    // In advanced mode nothing is placed.
    Model.mixer_mode = MIXER_ADVANCED;
    memset(&mapped_std_channels, 0xEE, sizeof(mapped_std_channels));
    STDMIXER_Preset();
    EXPECT_EQ(mapped_std_channels.throttle, 0xEE);
}

TEST_F(StandardMode, PresetReadsTheSwitchesAndLeavesAMatchingModelAlone)
{
    build_heli();
    const struct Model before = Model;
    STDMIXER_Preset();
    const MappedSimpleChannels& m = mapped_std_channels;
    EXPECT_EQ(m.switches[SWITCHFUNC_HOLD], SRC_HOLD0) << "from the throttle's safety switch, without inversion";
    EXPECT_EQ(m.switches[SWITCHFUNC_FLYMODE], SRC_SWA1) << "the first switched pitch mixer";
    EXPECT_EQ(m.switches[SWITCHFUNC_GYROSENSE], SRC_SWA1);
    EXPECT_EQ(m.switches[SWITCHFUNC_DREXP_AIL], SRC_SWA1);
    EXPECT_EQ(memcmp(&Model, &before, sizeof(Model)), 0) << "mixers already in shape are not changed";
}

TEST_F(StandardMode, DevoToDsm2MovesThrottleAndItsHold)
{
    build_heli();
    // Fills in the Devo places, with throttle on Ch3, before the protocol changes; the order
    // change then moves the throttle from there to its new place.
    STDMIXER_Preset();
    Model.timer[0].src = SRC_THR;
    Model.timer[1].type = TIMER_COUNTDOWN;
    Model.protocol = PROTOCOL_DSM2;
    STDMIXER_SetChannelOrderByProtocol();

    EXPECT_EQ(mapped_std_channels.throttle, DEST_CH1);
    EXPECT_EQ(mixers_of(DEST_CH1).size(), 3u) << "the throttle mixers moved to Ch1";
    EXPECT_EQ(mixers_of(DEST_CH3).size(), 0u);
    // Ch1 and Ch3 trade templates as throttle and elevator change places; aileron stays on Ch2 in
    // both orders.
    EXPECT_EQ(Model.templates[0], MIXERTEMPLATE_COMPLEX);
    EXPECT_EQ(Model.templates[1], MIXERTEMPLATE_CYC1);
    EXPECT_EQ(Model.templates[2], MIXERTEMPLATE_CYC2);
    EXPECT_EQ(Model.limits[0].safetysw, SRC_HOLD0 | INV);
    EXPECT_EQ(Model.limits[0].safetyval, -100);
    // The old channel must lose its safety setting, or hold would force the elevator output that
    // now sits there.
    EXPECT_EQ(Model.limits[2].safetysw, 0);
    EXPECT_EQ(Model.limits[2].safetyval, 0);
    EXPECT_EQ(mapped_std_channels.actual_aile, 1);
    EXPECT_EQ(mapped_std_channels.actual_elev, 2);
    EXPECT_EQ(mapped_std_channels.aile, DEST_VIRT1);
    EXPECT_EQ(mapped_std_channels.elev, DEST_VIRT2);
    EXPECT_EQ(Model.timer[0].src, SRC_CH1) << "a timer run by a source follows the throttle channel";
    EXPECT_EQ(Model.timer[1].src, 0) << "a timer run by hand stays so";
    EXPECT_EQ(STDMIXER_ValidateTraditionModel(), 1u) << "still the standard shape, for the new order";
}

TEST_F(StandardMode, RemovedVirtualTenMixersLeaveNoHole)
{
    // Mixers in the order a file gave them: one on virtual channel 10 in
    // front of the rudder, which must keep working afterwards.
    open_channel(DEST_RUD);
    Model.templates[DEST_VIRT10] = MIXERTEMPLATE_SIMPLE;
    // Written straight into the slots, since MIXER_SetMixers would group the list by destination
    // and put the rudder first.
    set_mixer(0, DEST_VIRT10, SRC_AIL);
    set_mixer(1, DEST_RUD, SRC_RUD);
    set_mixer(2, DEST_VIRT10, SRC_ELE);
    set_mixer(3, DEST_RUD, SRC_AIL).flags = MUX_ADD;
    gui.rudder = 7;   // +4000
    gui.aileron = 6;  // +2000

    STDMIXER_SetChannelOrderByProtocol();
    EXPECT_TRUE(compact());
    EXPECT_EQ(mixers_of(DEST_VIRT10).size(), 0u);
    EXPECT_EQ(mixers_of(DEST_RUD).size(), 2u);
    EXPECT_EQ(Model.templates[DEST_VIRT10], MIXERTEMPLATE_NONE);
    tick();
    EXPECT_EQ(Channels[DEST_RUD], 6000) << "both rudder mixers still run";
}

TEST_F(StandardMode, ShapeCheck)
{
    struct Case {
        const char* what;
        void (*change)();
        unsigned valid;
    };
    // Each change is made on a newly built helicopter set-up. Clearing the hold mixer's source
    // leaves no gap, because the pitch has the highest destination in use and its last entry ends
    // the list.
    const Case cases[] = {
        {"the helicopter set-up", [] {}, 1},
        {"pitch without hold mixer", [] { pitch_hold()->src = 0; }, 1},
        {"an add mixer does not count", [] {
             // Three throttle mixers are read, so n is 3 and the array has one place left for the
             // add mixer.
             Mixer m[4];
             int n = MIXER_GetMixers(DEST_CH3, m, 4);
             m[n] = m[0];
             m[n].flags = MUX_ADD;
             MIXER_SetMixers(m, n + 1);
         }, 1},
        {"a mixer on virtual channel 10", [] {
             // Without a template the new line would be dropped and the model would keep its valid
             // shape.
             Model.templates[DEST_VIRT10] = MIXERTEMPLATE_SIMPLE;
             Mixer m;
             memset(&m, 0, sizeof(m));
             m.src = SRC_AIL;
             m.dest = DEST_VIRT10;
             MIXER_SetMixers(&m, 1);
         }, 0},
        {"two throttle mixers", [] {
             Mixer m[3];
             MIXER_GetMixers(DEST_CH3, m, 3);
             MIXER_SetMixers(m, 2);
         }, 0},
        {"one rate mixer missing", [] {
             Mixer m[3];
             MIXER_GetMixers(DEST_RUD, m, 3);
             MIXER_SetMixers(m, 2);
         }, 0},
        {"a fourth cyclic channel", [] { Model.templates[7] = MIXERTEMPLATE_CYC3; }, 0},
    };
    for (const Case& c : cases) {
        memset(&Model, 0, sizeof(Model));
        Model.protocol = PROTOCOL_DEVO;
        build_heli();
        c.change();
        EXPECT_EQ(STDMIXER_ValidateTraditionModel(), c.valid) << c.what;
    }
}

TEST_F(StandardMode, ShapeCheckUsesTheProtocolsThrottleChannel)
{
    // An advanced model for a protocol with throttle on Ch1: the places of
    // an earlier model must not decide.
    build_heli();
    Model.mixer_mode = MIXER_ADVANCED;
    Model.protocol = PROTOCOL_DSM2;
    // Changes the destination in place. No other mixer uses Ch1 and the throttle's entries already
    // lead the list, so the order by destination holds.
    for (Mixer& m : Model.mixers)
        if (m.src && m.dest == DEST_CH3)
            m.dest = DEST_CH1;
    std::swap(Model.templates[0], Model.templates[2]);
    // Left on Ch3 while the DSM2 throttle is on Ch1: a check that went by this stored place would
    // find no throttle mixers there.
    mapped_std_channels.throttle = DEST_CH3;
    EXPECT_EQ(STDMIXER_ValidateTraditionModel(), 1u);
}

TEST_F(StandardMode, SaveSwitchesFitsEachFunctionToItsSwitch)
{
    build_heli();
    // Aileron rates on two mixers, then given a three-position switch.
    {
        Mixer m[3];
        MIXER_GetMixers(DEST_VIRT1, m, 3);
        m[1].sw = SRC_HOLD1;
        MIXER_SetMixers(m, 2);
    }
    STDMIXER_Preset();  // reads HOLD as the aileron switch
    EXPECT_EQ(mapped_std_channels.switches[SWITCHFUNC_DREXP_AIL], SRC_HOLD1);
    // The switch is given by its first position; the mixers after the base take the following
    // ones, SRC_SWA0 + 1 and SRC_SWA0 + 2.
    mapped_std_channels.switches[SWITCHFUNC_DREXP_AIL] = SRC_SWA0;
    mapped_std_channels.switches[SWITCHFUNC_FLYMODE] = SRC_FMOD0;  // two positions
    STDMIXER_SaveSwitches();

    std::vector<Mixer> ail = mixers_of(DEST_VIRT1);
    ASSERT_EQ(ail.size(), 3u);
    EXPECT_EQ(ail[0].sw, 0);
    EXPECT_EQ(ail[1].sw, SRC_SWA1);
    EXPECT_EQ(ail[2].sw, SRC_SWA2);
    // Both are 90: the mixer with 80 was removed above, so the third position has only its
    // neighbour to start from.
    EXPECT_EQ(ail[2].scalar, ail[1].scalar) << "the new position copies the one before";

    std::vector<Mixer> thr = mixers_of(DEST_CH3);
    ASSERT_EQ(thr.size(), 2u) << "a two-position switch keeps two mixers";
    EXPECT_EQ(thr[1].sw, SRC_FMOD1);
    EXPECT_EQ(thr[1].scalar, 90);

    std::vector<Mixer> pitch = mixers_of(DEST_PITCH);
    // Four mixers become three, with scalars 100, 90 and 70. The 80 of the third position goes,
    // not the hold mixer behind it.
    ASSERT_EQ(pitch.size(), 3u) << "two positions and the hold mixer";
    EXPECT_EQ(pitch[1].sw, SRC_FMOD1);
    EXPECT_EQ(pitch[2].sw, SRC_HOLD0 | INV);
    EXPECT_EQ(pitch[2].scalar, 70) << "the hold mixer is kept, curve and all";
    EXPECT_TRUE(compact());
}

TEST_F(StandardMode, MissingPositionBeforeHoldCopiesAPositionNotTheHold)
{
    build_heli();
    // Pitch as on a two-position switch: normal, idle up, hold.
    {
        Mixer m[4];
        MIXER_GetMixers(DEST_PITCH, m, 4);
        m[1].sw = SRC_FMOD1;
        // The hold mixer is copied over the one with 80, leaving 100, 90 and 70.
        m[2] = m[3];
        MIXER_SetMixers(m, 3);
    }
    // STDMIXER_Preset is not run here, so the two switches the pitch needs are set by hand.
    mapped_std_channels.switches[SWITCHFUNC_FLYMODE] = SRC_SWA0;
    mapped_std_channels.switches[SWITCHFUNC_HOLD] = SRC_HOLD0;
    STDMIXER_SaveSwitches();
    std::vector<Mixer> pitch = mixers_of(DEST_PITCH);
    ASSERT_EQ(pitch.size(), 4u);
    EXPECT_EQ(pitch[2].sw, SRC_SWA2);
    // The new mixer goes in between 90 and the hold mixer's 70; copying the latter would start
    // idle up 2 on the hold setting.
    EXPECT_EQ(pitch[2].scalar, 90) << "idle up 2 starts as idle up 1";
    EXPECT_EQ(pitch[3].sw, SRC_HOLD0 | INV);
    EXPECT_EQ(pitch[3].scalar, 70);
}

TEST_F(StandardMode, AFunctionWithoutASwitchKeepsItsBaseMixer)
{
    build_heli();
    // No switch means no further positions, so the mixers with 90 and 80 go and only the one
    // without a switch remains.
    mapped_std_channels.switches[SWITCHFUNC_DREXP_RUD] = 0;
    STDMIXER_SaveSwitches();
    std::vector<Mixer> rud = mixers_of(DEST_RUD);
    ASSERT_EQ(rud.size(), 1u);
    EXPECT_EQ(rud[0].sw, 0);
    EXPECT_EQ(rud[0].scalar, 100);
}

}  // namespace
