#pragma once
// XY graphs: a function of x plotted over a range, with a grid, axes and
// highlighted points (mixer curves, expo settings). The curve and the
// points are read through callbacks at every draw; the owner marks the
// graph dirty when they change.
#include "gui/gui.h"

typedef struct guiXYGraph {
    guiObject_t header;
    // The ranges shown.
    s16 min_x;
    s16 min_y;
    s16 max_x;
    s16 max_y;
    // Grid spacing in value units, 0 for no grid.
    u16 grid_x;
    u16 grid_y;
    s16 (*CallBack)(s16 x, void* data);
    // The pos-th point to highlight through x and y; 0 when there are no more.
    u8 (*point_cb)(s16* x, s16* y, u8 pos, void* data);
    // A touch at the value (x, y); non-zero when it changed the graph.
    u8 (*touch_cb)(s16 x, s16 y, void* data);
    void* cb_data;
} guiXYGraph_t;

guiObject_t* GUI_CreateXYGraph(guiXYGraph_t* graph, u16 x, u16 y, u16 width, u16 height, s16 min_x, s16 min_y,
                               s16 max_x, s16 max_y, u16 gridx, u16 gridy, s16 (*CallBack)(s16 x, void* data),
                               u8 (*point_cb)(s16* x, s16* y, u8 pos, void* data),
                               u8 (*touch_cb)(s16 x, s16 y, void* data), void* cb_data);
void GUI_DrawXYGraph(guiObject_t* obj);
u8 GUI_TouchXYGraph(guiObject_t* obj, const struct touch* coords, u8 long_press);
