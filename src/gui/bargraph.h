#pragma once
// Bar graphs: one value between a minimum and a maximum, as a filled bar
// (channel outputs) or as a marker on a centred scale (trims). The value
// is read through the callback at every draw; the owner marks the graph
// dirty when it changes.
#include "gui/gui.h"

enum BarGraphDirection {
    BAR_HORIZONTAL = 0,
    BAR_VERTICAL = 1,
    TRIM_HORIZONTAL = 2,
    TRIM_INVHORIZONTAL = 3,  // the minimum at the right end
    TRIM_VERTICAL = 4,
};

typedef struct guiBarGraph {
    guiObject_t header;
    s16 min;
    s16 max;
    u8 direction;  // enum BarGraphDirection
    s16 (*CallBack)(void* data);
    void* cb_data;
} guiBarGraph_t;

guiObject_t* GUI_CreateBarGraph(guiBarGraph_t* graph, u16 x, u16 y, u16 width, u16 height, s16 min, s16 max,
                                u8 direction, s16 (*CallBack)(void* data), void* cb_data);
void GUI_DrawBarGraph(guiObject_t* obj);
