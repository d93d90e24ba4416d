#pragma once
// Page identifiers and their names. The names are also the vocabulary of
// the model file's quick-page keys, so they never change.
#include "types.h"

enum PageID {
    PAGEID_MAIN = 0,
    PAGEID_MENU,
    PAGEID_REVERSE,
    PAGEID_DREXP,
    PAGEID_SUBTRIM,
    PAGEID_TRAVELADJ,
    PAGEID_THROCURVES,
    PAGEID_PITCURVES,
    PAGEID_THROHOLD,
    PAGEID_GYROSENSE,
    PAGEID_SWASH,
    PAGEID_FAILSAFE,
    PAGEID_SWITCHASSIGN,
    PAGEID_MIXER,
    PAGEID_MODEL,
    PAGEID_TIMER,
    PAGEID_TELEMCFG,
    PAGEID_TRIM,
    PAGEID_MAINCFG,
    PAGEID_TXCFG,
    PAGEID_TELEMMON,
    PAGEID_CHANMON,
    PAGEID_ABOUT,
    PAGEID_SPLASH,
    PAGEID_LAST,
};

// Each page's own name (its title in menus; "" for the menu page).
extern const char* const page_names[PAGEID_LAST];
// The name as the quick-page keys use it: "None" for the main page and
// the menu; null for an unknown page.
const char* PAGE_GetName(int i);
int PAGE_GetNumPages(void);
