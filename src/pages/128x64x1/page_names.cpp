// The names of the pages, indexed by PageID.
#include "pages/128x64x1/page_ids.h"

const char* const page_names[PAGEID_LAST] = {
    "Main page",        "",                 "Reverse",           "D/R & Exp",       "Subtrim",
    "Travel adjust",    "Throttle curves",  "Pitch curves",      "Throttle hold",   "Gyro sense",
    "Swash",            "Fail-safe",        "Switch assignment", "Mixer",           "Model setup",
    "Timers",           "Telemetry config", "Trims",             "Main page config", "Transmitter config",
    "Telemetry monitor", "Channel monitor", "About Velmora",     "Welcome",
};

const char* PAGE_GetName(int i)
{
    // Neither the main page nor the menu can be a quick page.
    if (i == PAGEID_MAIN || i == PAGEID_MENU)
        return "None";
    if (i < 0 || i >= PAGEID_LAST)
        return nullptr;
    return page_names[i];
}

int PAGE_GetNumPages(void) { return PAGEID_LAST; }
