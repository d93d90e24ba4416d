#pragma once
// The switch assignment page's objects, kept in the shared page storage.
#include "gui/gui.h"
#include "mixer_standard.h"
#include "pages/128x64x1/pages.h"

struct stdswitch_objs {
    guiScrollable_t scrollable;
    guiLabel_t name[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
};
