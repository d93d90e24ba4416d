#pragma once
// Dialogs: a framed message over the current page with Ok and/or Cancel
// buttons (or none). While one is open the core's modal button handler
// takes Enter and Exit; closing reports the outcome to the owner's
// callback and removes the dialog with everything created after it.
#include "gui/gui.h"

enum DialogType {
    dtOk = 0,
    dtCancel = 1,
    dtOkCancel = 2,
    dtNone = 3,  // no button: only the owner closes it
};

typedef struct guiDialog {
    guiObject_t header;
    // Where the message was printed last; height 0 until the first draw.
    struct guiBox txtbox;
    guiButton_t but1;
    guiButton_t but2;
    const char* title;  // kept for the owner, not drawn
    const char* (*string_cb)(guiObject_t* obj, void* data);
    // state: 1 Ok, 0 Cancel or Exit.
    void (*CallBack)(u8 state, void* data);
    void* cbData;  // the message itself when there is no string_cb
} guiDialog_t;

guiObject_t* GUI_CreateDialog(guiDialog_t* dialog, u16 x, u16 y, u16 width, u16 height, const char* title,
                              const char* (*string_cb)(guiObject_t* obj, void* data),
                              void (*CallBack)(u8 state, void* data), enum DialogType type, void* data);
void GUI_DrawDialog(guiObject_t* obj);
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h);
void DialogClose(guiObject_t* dialog, u8 state);
