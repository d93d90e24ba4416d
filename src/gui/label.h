#pragma once
// Labels: a fixed text or one produced by a callback, drawn in one of the
// box styles of LabelType, pressable when given a press callback.
#include "gui/gui.h"

typedef struct guiLabel {
    guiObject_t header;
    struct LabelDesc desc;
    const char* (*strCallback)(guiObject_t* obj, const void* data);
    // press_type: 0 press, -1 release.
    void (*pressCallback)(guiObject_t* obj, s8 press_type, const void* data);
    const void* cb_data;  // the text itself when there is no strCallback
} guiLabel_t;

guiObject_t* GUI_CreateLabelBox(guiLabel_t* label, u16 x, u16 y, u16 width, u16 height,
                                const struct LabelDesc* desc,
                                const char* (*strCallback)(guiObject_t*, const void*),
                                void (*pressCallback)(guiObject_t*, s8, const void*), const void* data);
void GUI_SetLabelDesc(guiLabel_t* label, const struct LabelDesc* desc);
void GUI_DrawLabel(guiObject_t* obj);
void GUI_DrawLabelHelper(u16 x, u16 y, u16 width, u16 height, const char* str, const struct LabelDesc* desc,
                         u8 is_selected);
u8 GUI_TouchLabel(guiObject_t* obj, const struct touch* coords, s8 press_type);
