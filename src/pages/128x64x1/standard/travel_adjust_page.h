#pragma once
// The travel adjust page's objects, kept in the shared page storage.
#include "gui/gui.h"
#include "pages/128x64x1/pages.h"

struct stdtravel_objs {
    guiLabel_t dnlbl;
    guiLabel_t uplbl;
    guiScrollable_t scrollable;
    guiLabel_t name[PAGE_LIST_ROWS];
    guiTextSelect_t down[PAGE_LIST_ROWS];
    guiTextSelect_t up[PAGE_LIST_ROWS];
};
