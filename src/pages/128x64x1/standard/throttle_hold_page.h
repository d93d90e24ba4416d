#pragma once
// The throttle hold page's objects, kept in the shared page storage.
#include "gui/gui.h"

struct stdthold_objs {
    guiLabel_t holdlbl;
    guiTextSelect_t hold;
    guiLabel_t poslbl;
    guiTextSelect_t pos;
};
