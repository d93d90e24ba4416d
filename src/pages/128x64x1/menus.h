#pragma once
// The menu page's objects and state, kept in the shared page storage.
#include "gui/gui.h"
#include "gui/scrollable.h"
#include "pages/128x64x1/pages.h"

struct menu_objs {
    guiScrollable_t scrollable;
    guiLabel_t idx[PAGE_LIST_ROWS];
    guiLabel_t name[PAGE_LIST_ROWS];
};

struct menu_page {
    u16* current_selected;  // remembered row offset of the menu shown
};
