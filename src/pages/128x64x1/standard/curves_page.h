#pragma once
// The throttle and pitch curve pages' objects, kept in the shared page
// storage.
#include "gui/gui.h"

#define CURVE_PAGE_POINTS 9

struct stdcurve_objs {
    guiLabel_t msg;
    guiTextSelect_t mode;
    guiTextSelect_t hold;
    guiLabel_t vallbl[CURVE_PAGE_POINTS];
    guiTextSelect_t val[CURVE_PAGE_POINTS];
    guiXYGraph_t graph;
};

// The event both curve pages share: the graph's point follows the stick.
void PAGE_CurvesEvent(void);
