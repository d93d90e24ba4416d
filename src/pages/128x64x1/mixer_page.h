#pragma once
// The mixer pages' private state, kept in the shared page storage.
#include "gui/gui.h"
#include "mixer.h"

// The working copy of one channel that the mixer pages edit; it reaches
// the model only through PAGE_SaveMixerSetup. (The curve editor's state
// joins it when that editor lands.)
#define MIXER_PAGE_MIXERS 10
struct mixer_page {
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
    u8 list[NUM_CHANNELS];
    enum TemplateType cur_template;
};
