#pragma once
// The storage every page keeps its on-screen objects and its private
// state in. Only one page is current at a time, so all pages share two
// unions; a page change wipes gui_objs, and each page resets its own
// pagemem member in its init.
#include "gui/gui.h"
#include "gui/scrollable.h"

// A 64-pixel screen never shows more than this many list rows.
#define PAGE_LIST_ROWS SCROLLABLE_MAX_ROWS

// ---- On-screen objects, one member per page ------------------------------------
struct menu_objs {
    guiScrollable_t scrollable;
    guiLabel_t idx[PAGE_LIST_ROWS];
    guiLabel_t name[PAGE_LIST_ROWS];
};

// Until its own page lands, the main page shows one label.
struct mainpage_objs {
    guiLabel_t name;
};
struct splash_objs {
    guiImage_t image;
    guiLabel_t version;
};
struct about_objs {
    guiLabel_t label[3];
};

struct gui_objs {
    // Shared by the system dialogs and the pages' own confirmations.
    guiDialog_t dialog;
    union {
        struct mainpage_objs mainpage;
        struct menu_objs menu;
        struct splash_objs splash;
        struct about_objs about;
    } u;
};
extern struct gui_objs gui_objs;

// ---- Private state, one member per page that needs it ---------------------------
struct menu_page {
    u16* current_selected;  // remembered row offset of the menu shown
};

struct pagemem {
    union {
        struct menu_page menu_page;
    } u;
};
extern struct pagemem pagemem;
