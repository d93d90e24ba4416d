#pragma once
// The channel monitor's objects and state, kept in the shared page storage.
#include "buttons.h"
#include "gui/gui.h"
#include "mixer.h"

enum monitor_type {
    MONITOR_CHANNELOUTPUT = 0,
    MONITOR_RAWINPUT = 1,
    MONITOR_BUTTONTEST = 2,
};

// Two bars a row; a 64-pixel screen shows at most four rows of them.
#define CHANTEST_VISIBLE_BARS 8

struct chantest_obj {
    guiLabel_t title;
    guiRect_t rect;
    guiLabel_t chan[CHANTEST_VISIBLE_BARS];
    guiLabel_t value[CHANTEST_VISIBLE_BARS];
    guiBarGraph_t bar[CHANTEST_VISIBLE_BARS];
    guiLabel_t page;
    guiScrollable_t scrollable;
};

struct chantest_page {
    enum monitor_type type;
    u8 num_bars;
    u8 is_locked;
    // A page to come back to; no page of this target uses it.
    void (*return_page)(int page);
    int return_val;
    s16 pctvalue[NUM_CHANNELS];  // the percentage each bar shows
    struct buttonAction action;
};
