#pragma once
// The splash page's objects, kept in the shared page storage.
#include "gui/gui.h"

struct splash_objs {
    guiImage_t image;
    guiLabel_t version;
};
