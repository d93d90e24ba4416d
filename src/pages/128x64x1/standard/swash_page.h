#pragma once
// The swash page's objects, kept in the shared page storage.
#include "gui/gui.h"

struct stdswash_objs {
    guiLabel_t typelbl;
    guiTextSelect_t type;
    guiLabel_t lbl[3];
    guiTextSelect_t mix[3];
};
