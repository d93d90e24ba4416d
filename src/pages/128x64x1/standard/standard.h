#pragma once
// What the standard-mode pages share. They keep no data of their own:
// each edits the model's limits, its swash settings or the mixers that
// standard mode keeps at fixed destinations (mapped_std_channels).
#include "gui/gui.h"
#include "mixer.h"
#include "pages/128x64x1/pages.h"

// Fly-mode positions of the throttle and pitch curves; hold is the pitch
// curve used while the throttle is held.
enum PitThroMode {
    PITTHROMODE_NORMAL = 0,
    PITTHROMODE_IDLE1,
    PITTHROMODE_IDLE2,
    PITTHROMODE_HOLD,
};

// Shown when a page finds mixers that do not match the switch choosing
// among them; it shows nothing else and changes nothing.
#define STDMIX_INVALID_MODEL "Invalid model ini!"

// A page that lists every channel of the model with one value each.
struct page_defs {
    const char* title;
    const char* (*value)(guiObject_t* obj, int dir, void* data);  // data: the channel
    void (*tgl)(guiObject_t* obj, void* data);                    // Enter on a row, or none
};

struct stdchan_objs {
    guiScrollable_t scrollable;
    guiLabel_t name[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
};

// Builds a channel list page: the title, then one row per model channel,
// its name and a text select with the page's value and press functions.
void STANDARD_Init(const struct page_defs* page_defs);

// Name of output channel `data` (0-based): the first five after the
// protocol's channel order ("3-THR"), then "6-PIT" and "7-AUX2" on.
const char* STDMIX_channelname_cb(guiObject_t* obj, const void* data);
// "Normal", "Idle Up 1", "Idle Up 2", anything else "Thr hold".
const char* STDMIX_ModeName(int mode);
// Pointers into the model's mixer list to the first `count` used mixers
// of destination `dest`, in list order; the rest of `mixers` is null.
// Returns how many were found.
int STDMIX_GetMixers(struct Mixer** mixers, int dest, int count);
// The mixer's curve at `xval` (at -xval for an inverted source), scaled
// and offset as the mixer does, limited to min_value .. max_value.
s16 STDMIX_EvalMixerCb(s16 xval, struct Mixer* mix, s16 max_value, s16 min_value);
// The page's only object: the message that its mixers do not fit.
void STDMIX_ShowInvalidModel(guiLabel_t* label);
