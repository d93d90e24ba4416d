#pragma once
// The timer page's objects and state, kept in the shared page storage.
#include "gui/gui.h"

// One timer fills the screen; these are its lines.
struct timer_obj {
    guiLabel_t name;
    guiTextSelect_t type;
    guiLabel_t switchlbl;
    guiTextSelect_t src;
    guiLabel_t startlbl;
    guiTextSelect_t start;
    guiLabel_t resetlbl;
    guiTextSelect_t resetsrc;
    guiLabel_t resetpermlbl;
    guiButton_t resetperm;
    guiScrollable_t scrollable;
};

struct timer_page {
    char timer[9];  // the countdown start as shown
};

// Shows the timer page again, as when a dialog it opened returns.
void TIMERPAGE_Show(guiObject_t* obj, const void* data);
