#pragma once
// The objects of the stand-in main page, kept in the shared page storage.
#include "gui/gui.h"

// Until its own page lands, the main page shows one label.
struct mainpage_objs {
    guiLabel_t name;
};
