#pragma once
// The about page's objects, kept in the shared page storage.
#include "gui/gui.h"

struct about_objs {
    guiLabel_t label[3];
};
