#pragma once
// Scrollable areas: a list of rows of which only the visible ones exist as
// objects. The page builds each visible row through its row callback and
// names the objects of a row through its object callback; the area
// re-creates the rows whenever the selection moves past the top or bottom
// visible row, and a scroll bar at its right edge shows where it is.
#include "gui/gui.h"

// Pages keep one record per visible row: never more rows than this exist.
#define SCROLLABLE_MAX_ROWS 7

typedef struct guiScrollable {
    guiObject_t header;
    u8 item_count;
    u8 row_height;      // pixels of one row unit
    u8 num_selectable;  // selectable objects the row callbacks reported
    u8 cur_row;         // first visible row
    u8 visible_rows;    // rows currently created
    u8 max_visible_rows;
    guiObject_t* head;  // the visible rows' objects, a list of its own
    guiScrollbar_t scrollbar;
    // Creates the objects of row absrow at screen line y (relrow counts the
    // visible rows from 0); returns how many of them are selectable.
    int (*row_cb)(int absrow, int relrow, int y, void* data);
    // Object at column col of visible row relrow, or none past the row's
    // end; negative columns count from the row's end (-1 the last).
    guiObject_t* (*getobj_cb)(int relrow, int col, void* data);
    // Row units row absrow takes; none: every row takes one.
    int (*size_cb)(int absrow, void* data);
    void* cb_data;
} guiScrollable_t;

guiObject_t* GUI_CreateScrollable(guiScrollable_t* scrollable, u16 x, u16 y, u16 width, u16 height, u8 row_height,
                                  u8 item_count, int (*row_cb)(int absrow, int relrow, int y, void* data),
                                  guiObject_t* (*getobj_cb)(int relrow, int col, void* data),
                                  int (*size_cb)(int absrow, void* data), void* data);
void GUI_DrawScrollable(guiObject_t* obj);
void GUI_RemoveScrollableObjs(guiObject_t* obj);
guiObject_t* GUI_ScrollableChildren(guiObject_t* obj);
guiObject_t* GUI_ScrollableScrollbar(guiObject_t* obj);
guiObject_t* GUI_FindScrollableParent(guiObject_t* obj);
// The core's Up/Down hooks. The area answers with itself at the end of its
// rows (and whenever it has no object to offer), so that the core goes on
// before or after it.
guiObject_t* GUI_ScrollableGetNextSelectable(guiObject_t* scrollable, guiObject_t* obj);
guiObject_t* GUI_ScrollableGetPrevSelectable(guiObject_t* scrollable, guiObject_t* obj);
guiObject_t* GUI_GetScrollableObj(guiScrollable_t* scrollable, int row, int col);
// A row offset is the first visible row << 8 | the index of an object among
// the visible selectable ones: what a page stores to come back to a place.
guiObject_t* GUI_ShowScrollableRowOffset(guiScrollable_t* scrollable, int row_offset);
int GUI_ScrollableGetObjRowOffset(guiScrollable_t* scrollable, guiObject_t* obj);
int GUI_ScrollableCurrentRow(guiScrollable_t* scrollable);
int GUI_ScrollableVisibleRows(guiScrollable_t* scrollable);
