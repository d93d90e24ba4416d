// The names of the pages, indexed by PageID.
#include "pages/128x64x1/page_ids.h"

const char* const page_names[PAGEID_LAST] = {
#define PAGE_NAME(value, id, name, ...) name,
    PAGE_LIST(PAGE_NAME)
#undef PAGE_NAME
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
