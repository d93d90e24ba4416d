#pragma once
// Buttons: a rounded plate with a centred text that runs an action when
// released.
#include "gui/gui.h"

enum ButtonType {
    BUTTON_PLATE = 0,  // drawn, 37 x 15
};

typedef struct guiButton {
    guiObject_t header;
    struct LabelDesc desc;
    const struct ImageMap* image;
    u16 fontColor;
    const char* (*strCallback)(guiObject_t* obj, const void* data);
    void (*CallBack)(guiObject_t* obj, const void* data);
    const void* cb_data;  // the text itself when there is no strCallback
    u8 enable;            // 1 enabled; only changes the drawing
} guiButton_t;

guiObject_t* GUI_CreateButton(guiButton_t* button, u16 x, u16 y, enum ButtonType type,
                              const char* (*strCallback)(guiObject_t*, const void*), u16 fontColor,
                              void (*CallBack)(guiObject_t*, const void*), const void* cb_data);
// Width or height 0: as wide or as high as the text.
guiObject_t* GUI_CreateButtonPlateText(guiButton_t* button, u16 x, u16 y, u16 width, u16 height,
                                       const struct LabelDesc* desc,
                                       const char* (*strCallback)(guiObject_t*, const void*), u16 fontColor,
                                       void (*CallBack)(guiObject_t*, const void*), const void* cb_data);
u8 GUI_ButtonWidth(enum ButtonType type);
u8 GUI_ButtonHeight(enum ButtonType type);
void GUI_ButtonEnable(guiObject_t* obj, u8 enable);
u8 GUI_IsButtonEnabled(guiObject_t* obj);
void GUI_DrawButton(guiObject_t* obj);
