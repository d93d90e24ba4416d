#pragma once
// Page identifiers and their names. The names are also the vocabulary of
// the model file's quick-page keys, so they never change.
#include "pages/128x64x1/page_list.h"
#include "types.h"

// Numbered by position; each row's value is checked against it.
enum PageID {
#define PAGE_ID(value, id, ...) PAGEID_##id,
    PAGE_LIST(PAGE_ID)
#undef PAGE_ID
    PAGEID_LAST,
};
#define PAGE_VALUE(value, id, ...) static_assert(PAGEID_##id == (value), "page row out of value order");
PAGE_LIST(PAGE_VALUE)
#undef PAGE_VALUE

// Each page's own name (its title in menus; "" for the menu page).
extern const char* const page_names[PAGEID_LAST];
// The name as the quick-page keys use it: "None" for the main page and
// the menu; null for an unknown page.
const char* PAGE_GetName(int i);
int PAGE_GetNumPages(void);
