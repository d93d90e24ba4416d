#pragma once
// The main page: the model's name and the elements of its layout, refreshed
// only where a shown value changed. Also the element geometry the layout
// configuration and the toggle icon selection share.
#include "config/layout_elem.h"
#include "config/model.h"
#include "gui/gui.h"

// Element sizes in pixels.
#define BOX_W 48
#define SMALLBOX_H 10
#define BIGBOX_H 14
#define GRAPH_W 4
#define GRAPH_H 24
#define VTRIM_W 4
#define VTRIM_H 49
#define HTRIM_W 49
#define HTRIM_H 4
#define MODEL_ICO_W 52
#define MODEL_ICO_H 36
#define BATTERY_W 26
#define BATTERY_H 6
#define TXPOWER_W 26
#define TXPOWER_H 6

// The battery is read this often while the page shows one.
#define BATTERY_SCAN_MSEC 2000

// One element's object: what it is follows from the element's type.
union mainpage_elem {
    guiLabel_t label;
    guiImage_t img;
    guiBarGraph_t bar;
};

struct mainpage_objs {
    guiLabel_t name;
    union mainpage_elem elem[NUM_ELEMS];
};

struct main_page {
    // Millivolts last shown. Unsigned: the supply can read up to 65535 mV.
    u16 battery;
    // The value each element last drew, to redraw only on a change.
    s32 elem[NUM_ELEMS];
};

// The size of an element of `type`; the model icon takes its image's size.
void GetElementSize(unsigned type, u16* w, u16* h);
// 0 for a free slot or a type beyond the table; else 1 and the element's
// place and size, the model icon clipped to the screen.
int GetWidgetLoc(const struct elem* elem, u16* x, u16* y, u16* w, u16* h);
// The first used slot at or after `idx` of the same kind as `type` (the
// boxes are one kind, the trims another); -1 when none comes before the
// first free slot.
int MAINPAGE_FindNextElem(unsigned type, int idx);
