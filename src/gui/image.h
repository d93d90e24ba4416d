#pragma once
// Images: a window of a BMP file, pressable when given a callback.
#include "gui/gui.h"

typedef struct guiImage {
    guiObject_t header;
    const char* file;  // not copied: the caller keeps the string alive
    u16 x_off;
    u16 y_off;
    u32 crc;  // of the name, so a reused name buffer still gets a redraw
    // press_type: 0 press, -1 release.
    void (*callback)(guiObject_t* obj, s8 press_type, const void* data);
    const void* cb_data;
} guiImage_t;

guiObject_t* GUI_CreateImageOffset(guiImage_t* image, u16 x, u16 y, u16 width, u16 height, u16 x_off, u16 y_off,
                                   const char* file, void (*callback)(guiObject_t*, s8, const void*),
                                   const void* cb_data);
#define GUI_CreateImage(image, x, y, w, h, file) GUI_CreateImageOffset(image, x, y, w, h, 0, 0, file, nullptr, nullptr)
void GUI_DrawImage(guiObject_t* obj);
u8 GUI_TouchImage(guiObject_t* obj, const struct touch* coords, s8 press_type);
void GUI_ChangeImage(guiImage_t* image, const char* file, u16 x_off, u16 y_off);
void GUI_ReplaceImage(guiImage_t* image, const char* file, u16 x_off, u16 y_off);
