#pragma once
// The main page configuration's objects, kept in the shared page storage.
#include "gui/gui.h"
#include "pages/128x64x1/pages.h"

// The left column of a row: a toggle's button, else a label.
union mainconfig_col1 {
    guiLabel_t label;
    guiButton_t button;
};

struct mainconfig_obj {
    union mainconfig_col1 col1[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
    guiScrollable_t scrollable;
};
