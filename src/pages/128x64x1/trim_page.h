#pragma once
// The trim page's objects and state, kept in the shared page storage.
#include "gui/gui.h"
#include "mixer.h"
#include "pages/128x64x1/pages.h"

// The list of the six trims.
struct trim_obj {
    guiLabel_t steplbl;
    guiLabel_t trimposlbl;
    guiButton_t src[PAGE_LIST_ROWS];
    guiTextSelect_t item[PAGE_LIST_ROWS];
    guiLabel_t name[PAGE_LIST_ROWS];
    guiScrollable_t scrollable;
};

// The edit screen of one trim.
#define TRIM_EDIT_ROWS 5
struct trim2_obj {
    guiButton_t save;
    guiLabel_t label[TRIM_EDIT_ROWS];
    guiTextSelect_t value[TRIM_EDIT_ROWS];
    guiScrollable_t scrollable;
};

struct trim_page {
    u8 modifying_trim;  // 1 while the edit screen shows
    u8 index;           // the trim edited
    struct Trim trim;   // its copy; the model gets it only on Save
};
