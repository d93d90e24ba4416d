#pragma once
// The reorder list: a screen that reorders, copies, inserts and deletes the
// entries of a small list and hands the result back to its caller.
#include "gui/gui.h"
#include "types.h"

// Entry values: 0 empty, 255 a new entry, else the entry's position when
// the list opened, + 1.
#define REORDER_NEW_ENTRY 255

struct reorder_objs {
    guiButton_t up;
    guiButton_t down;
    guiTextSelect_t copyto;
    guiButton_t copy;
    guiButton_t insert;
    guiButton_t remove;
    guiButton_t save;
    guiListbox_t listbox;
};

// Opens the list over `list` (at least max(count, max_allowed) + 1 bytes):
// `count` entries, `selected` selected, room for `max_allowed` (0: no
// insert or delete). `return_page` gets the list on Save and none on Exit;
// it must rebuild the caller's screen.
void PAGE_ShowReorderList(u8* list, u8 count, u8 selected, u8 max_allowed, const char* (*text_cb)(u8 value),
                          void (*return_page)(u8* list));
