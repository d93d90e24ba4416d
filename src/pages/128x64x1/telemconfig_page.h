#pragma once
// The telemetry configuration page's objects, kept in the shared page storage.
#include "gui/gui.h"

#define TELEMCFG_VISIBLE_ROWS 5

struct telemcfg_obj {
    guiLabel_t msg;
    guiLabel_t idx[TELEMCFG_VISIBLE_ROWS];
    guiTextSelect_t name[TELEMCFG_VISIBLE_ROWS];
    guiTextSelect_t gtlt[TELEMCFG_VISIBLE_ROWS];
    guiTextSelect_t value[TELEMCFG_VISIBLE_ROWS];
    guiScrollable_t scrollable;
};
