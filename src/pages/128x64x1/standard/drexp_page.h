#pragma once
// The dual rate and expo page's objects, kept in the shared page storage.
#include "gui/gui.h"
#include "pages/128x64x1/pages.h"

struct stddrexp_objs {
    guiLabel_t msg;
    guiTextSelect_t type;
    guiScrollable_t scrollable;
    guiLabel_t label[PAGE_LIST_ROWS];
    guiTextSelect_t rate[PAGE_LIST_ROWS];
    guiTextSelect_t expo[PAGE_LIST_ROWS];
    guiXYGraph_t graph;
};

// The graph follows the stick and the position last touched.
void PAGE_DrExpCurvesEvent(void);
