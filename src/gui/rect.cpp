// Rectangles: a filled or outlined area.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// Draws a rectangle from its own copy of a LabelDesc; creation clears the callback, so an owner
// sets it afterwards.
guiObject_t* GUI_CreateRect(guiRect_t* rect, u16 x, u16 y, u16 width, u16 height, const struct LabelDesc* desc)
{
    guiObject_t* obj = &rect->header;
    obj->box = {x, y, width, height};
    obj->Type = Rect;
    obj->flags &= (u8)~(OBJ_TRANSPARENT | OBJ_SELECTABLE);
    connect_object(obj);
    rect->desc = *desc;
    rect->CallBack = nullptr;
    rect->cbData = nullptr;
    return obj;
}

void GUI_DrawRect(guiObject_t* obj)
{
    guiRect_t* rect = (guiRect_t*)obj;
    const struct guiBox* box = &obj->box;
    if (rect->desc.style == LABEL_TRANSPARENT)
        GUI_DrawBackground(box->x, box->y, box->width, box->height);
    else
        LCD_FillRect(box->x, box->y, box->width, box->height, rect->desc.fill_color);
    // An outline in the fill colour would not show and is left out; a transparent rectangle has no
    // fill and gets its frame whatever the colours.
    if (rect->desc.style == LABEL_TRANSPARENT || rect->desc.outline_color != rect->desc.fill_color)
        LCD_DrawRect(box->x, box->y, box->width, box->height, rect->desc.outline_color);
    if (rect->CallBack)
        rect->CallBack(obj, rect->cbData);
}
