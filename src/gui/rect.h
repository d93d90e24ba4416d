#pragma once
// Rectangles: a filled or outlined area, with an optional callback that
// draws on top of it after each draw.
#include "gui/gui.h"

typedef struct guiRect {
    guiObject_t header;
    struct LabelDesc desc;
    void (*CallBack)(guiObject_t* obj, const void* data);
    const void* cbData;
} guiRect_t;

guiObject_t* GUI_CreateRect(guiRect_t* rect, u16 x, u16 y, u16 width, u16 height, const struct LabelDesc* desc);
void GUI_DrawRect(guiObject_t* obj);
