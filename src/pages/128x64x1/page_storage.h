#pragma once
// The storage every page keeps its on-screen objects and its private
// state in. Only one page is current at a time, so all pages share two
// unions; a page change wipes gui_objs, and each page resets its own
// pagemem member in its init.
#include "gui/gui.h"
#include "gui/scrollable.h"
#include "mixer.h"

// A 64-pixel screen never shows more than this many list rows.
#define PAGE_LIST_ROWS SCROLLABLE_MAX_ROWS

// ---- On-screen objects, one member per page ------------------------------------
struct menu_objs {
    guiScrollable_t scrollable;
    guiLabel_t idx[PAGE_LIST_ROWS];
    guiLabel_t name[PAGE_LIST_ROWS];
};

// Until its own page lands, the main page shows one label.
struct mainpage_objs {
    guiLabel_t name;
};
struct splash_objs {
    guiImage_t image;
    guiLabel_t version;
};
struct about_objs {
    guiLabel_t label[3];
};

struct gui_objs {
    // Shared by the system dialogs and the pages' own confirmations.
    guiDialog_t dialog;
    union {
        struct mainpage_objs mainpage;
        struct menu_objs menu;
        struct splash_objs splash;
        struct about_objs about;
    } u;
};
extern struct gui_objs gui_objs;

// ---- Private state, one member per page that needs it ---------------------------
struct menu_page {
    u16* current_selected;  // remembered row offset of the menu shown
};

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

struct pagemem {
    union {
        struct menu_page menu_page;
        struct mixer_page mixer_page;
    } u;
};
extern struct pagemem pagemem;
