#pragma once
// The mixer pages' private state, kept in the shared page storage.
#include "buttons.h"
#include "gui/gui.h"
#include "mixer.h"

// The curve editor's state: a working copy of one mixer's curve.
struct curve_edit {
    buttonAction_t action;  // not used on this screen
    struct Curve curve;
    struct Curve* curveptr;  // written on save
    void (*parent)(void);    // called when the editor closes; none while it is closed
    // The selected point; for expo and deadband 0 the positive side, 1 the
    // negative side, -1 both sides sharing point 0.
    s8 pointnum;
    u8 reverse;  // the edited mixer's source is inverted: the graph is mirrored
};

// The working copy of one channel that the mixer pages edit; it reaches
// the model only through PAGE_SaveMixerSetup.
#define MIXER_PAGE_MIXERS 10
struct mixer_page {
    u8 are_limits_changed;  // the limits editor changed `limit`: the page event stores it
    u8 top_channel;
    guiObject_t* firstObj;
    struct Mixer mixer[MIXER_PAGE_MIXERS];
    struct Mixer* mixer_ptr[4];
    struct Mixer* cur_mixer;
    struct Limit limit;
    u8 channel;  // 0..11 outputs, 12..21 virtual channels
    u8 num_mixers;
    u8 num_complex_mixers;
    u8 link_curves;
    s16 raw[MIXER_NUM_SOURCES];
    // The reorder list's entries; one spare, as that list asks for.
    u8 list[NUM_CHANNELS + 1];
    enum TemplateType cur_template;
    struct curve_edit edit;
};
