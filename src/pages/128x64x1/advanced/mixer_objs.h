#pragma once
// The on-screen objects of the advanced mixer pages, kept in the shared
// page storage: the channel list, the channel editor, the curve editor
// and the limits editor.
#include "gui/gui.h"
#include "pages/128x64x1/pages.h"

// The channel list. Column 1 of a row is a button, or a plain label for a
// channel whose name cannot be edited.
struct advmixer_objs {
    guiScrollable_t scrollable;
    guiButton_t name[PAGE_LIST_ROWS];
    guiLabel_t fixed_name[PAGE_LIST_ROWS];
    guiButton_t tmpl[PAGE_LIST_ROWS];
    guiLabel_t src[PAGE_LIST_ROWS];
    guiKeyboard_t keyboard;
    char virtname[KEYBOARD_MAX_LEN + 1];
};

// The channel editor: the title row, then the body of the template.
struct advmixcfg_objs {
    guiLabel_t title;
    guiTextSelect_t tmpl;
    guiButton_t save;
    guiScrollable_t scrollable;
    guiLabel_t label[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
    guiButton_t button[PAGE_LIST_ROWS];
    guiRect_t separator[PAGE_LIST_ROWS];
    guiXYGraph_t graph;
    guiBarGraph_t bar;
};

struct advcurve_objs {
    guiTextSelect_t name;
    guiButton_t save;
    guiRect_t line;
    guiLabel_t smooth_label;
    guiTextSelect_t smooth;
    guiLabel_t point_label;
    guiTextSelect_t point;
    guiLabel_t value_label;
    guiTextSelect_t value;
    guiXYGraph_t graph;
};

struct advlimit_objs {
    guiLabel_t title;
    guiButton_t revert;
    guiScrollable_t scrollable;
    guiLabel_t label[PAGE_LIST_ROWS];
    guiTextSelect_t value[PAGE_LIST_ROWS];
};
