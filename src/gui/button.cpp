// Buttons: the drawn plate, or a frame of an image strip when the type's
// image map names a file.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

// Creates push buttons and paints them in one of two ways. An image map that names a file gives a
// strip frame with the text on top; otherwise a rounded plate is drawn, inverted while selected.
// Creation fills the record and links it into the widget list; from then on the refresh calls the
// draw, and the core's touch release runs CallBack. The text is fetched anew at each draw, so a
// changed string needs a redraw to show.
static const struct ImageMap* button_map(enum ButtonType type)
{
    (void)type;  // BUTTON_PLATE is the only type with a map in this build
    return &image_map[DRAW_BTN32_15];
}

u8 GUI_ButtonWidth(enum ButtonType type) { return button_map(type)->width; }
u8 GUI_ButtonHeight(enum ButtonType type) { return button_map(type)->height; }

guiObject_t* GUI_CreateButton(guiButton_t* button, u16 x, u16 y, enum ButtonType type,
                              const char* (*strCallback)(guiObject_t*, const void*), u16 fontColor,
                              void (*CallBack)(guiObject_t*, const void*), const void* cb_data)
{
    guiObject_t* obj = &button->header;
    const struct ImageMap* map = button_map(type);
    obj->box = {x, y, map->width, map->height};
    obj->Type = Button;
    // Transparent makes the refresh clear the box first, including the corners that the rounded
    // plate does not cover. Other flags already in the record are kept.
    obj->flags |= OBJ_TRANSPARENT | OBJ_SELECTABLE;
    connect_object(obj);

    button->desc = {};
    button->desc.font = Display.font[THEME_DEFAULT].font;
    button->image = map;
    button->fontColor = fontColor;
    button->strCallback = strCallback;
    button->CallBack = CallBack;
    button->cb_data = cb_data;
    button->enable = 1;
    return obj;
}

guiObject_t* GUI_CreateButtonPlateText(guiButton_t* button, u16 x, u16 y, u16 width, u16 height,
                                       const struct LabelDesc* desc,
                                       const char* (*strCallback)(guiObject_t*, const void*), u16 fontColor,
                                       void (*CallBack)(guiObject_t*, const void*), const void* cb_data)
{
    guiObject_t* obj = GUI_CreateButton(button, x, y, BUTTON_PLATE, strCallback, fontColor, CallBack, cb_data);
    // Replaces the default font set by GUI_CreateButton. A width or height of 0 stays in the box
    // and is resolved from the text at each draw.
    button->desc = *desc;
    obj->box.width = width;
    obj->box.height = height;
    return obj;
}

void GUI_ButtonEnable(guiObject_t* obj, u8 enable)
{
    guiButton_t* button = (guiButton_t*)obj;
    if (button->enable != enable) {
        button->enable = enable;
        GUI_Redraw(obj);
    }
}

u8 GUI_IsButtonEnabled(guiObject_t* obj) { return ((guiButton_t*)obj)->enable; }

static const char* button_text(const guiButton_t* button)
{
    // cb_data goes to both callbacks; without strCallback it is read as a string, so it must then
    // be null or zero-terminated text.
    const char* str = button->strCallback ? button->strCallback((guiObject_t*)button, button->cb_data)
                                          : (const char*)button->cb_data;
    return str ? str : "";
}

void GUI_DrawButton(guiObject_t* obj)
{
    guiButton_t* button = (guiButton_t*)obj;
    const struct guiBox* box = &obj->box;
    u16 tw, th;
    if (button->image && button->image->file) {
        // Frame 1 of the strip is the pressed look, which is why the core marks a button dirty on
        // touch and again on release.
        GUI_DrawImageHelper(box->x, box->y, button->image, obj == objTOUCHED ? 1 : 0);
        const char* str = button_text(button);
        if (str[0]) {
            const struct LabelDesc* style = &Display.font[THEME_BUTTON];
            LCD_SetFont(style->font);
            LCD_GetStringDimensions((const u8*)str, &tw, &th);
            LCD_SetFontColor(style->font_color);
            LCD_PrintStringXY(box->width > tw ? box->x + (box->width - tw) / 2 : box->x,
                              box->height > th ? box->y + (box->height - th) / 2 : box->y, str);
        }
        return;
    }

    LCD_SetFont(button->desc.font);
    const char* str = button_text(button);
    LCD_GetStringDimensions((const u8*)str, &tw, &th);
    const u16 w = box->width ? box->width : tw;
    const u16 h = box->height ? box->height : th;
    if (obj == objSELECTED) {
        LCD_FillRoundRect(box->x, box->y, w, h, 3, 1);
        LCD_SetFontColor(0);
    } else {
        LCD_FillRoundRect(box->x, box->y, w, h, 3, 0);
        // A disabled button loses its frame but keeps its text; while selected it looks the same
        // as an enabled one.
        if (button->enable)
            LCD_DrawRoundRect(box->x, box->y, w, h, 3, 1);
        LCD_SetFontColor(0xFFFF);
    }
    // A text 21 pixels wide on a 37 pixel plate starts 16 / 2 + 1 = 9 pixels from the left; one
    // too wide for the plate starts one pixel in.
    const u16 tx = w > tw ? (u16)(box->x + (w - tw) / 2 + 1) : (u16)(box->x + 1);
    const u16 ty = h > th ? (u16)(box->y + (h - th) / 2 + 1) : box->y;
    LCD_PrintStringXY(tx, ty, str);
}
