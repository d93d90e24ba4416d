// Dialogs: creation with their buttons, the frame and message drawing and
// the close that hands the outcome to the owner.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

#define DIALOG_BUTTON_GAP 3  // between the buttons' bottom and the frame's
#define DIALOG_TEXT_INDENT 10
#define DIALOG_CORNER 3

static const char* ok_text(guiObject_t*, const void*) { return "Ok"; }
static const char* cancel_text(guiObject_t*, const void*) { return "Cancel"; }

static void ok_pressed(guiObject_t*, const void* data) { DialogClose((guiObject_t*)data, 1); }
static void cancel_pressed(guiObject_t*, const void* data) { DialogClose((guiObject_t*)data, 0); }

static u8 is_linked(const guiObject_t* obj)
{
    for (const guiObject_t* o = objHEAD; o; o = o->next) {
        if (o == obj)
            return 1;
    }
    return 0;
}

// A button placed at an offset that may come out left of the dialog (a
// dialog narrower than its buttons) starts at the dialog's left edge.
static u16 button_x(u16 x, int offset) { return (u16)(offset > 0 ? x + offset : x); }

guiObject_t* GUI_CreateDialog(guiDialog_t* dialog, u16 x, u16 y, u16 width, u16 height, const char* title,
                              const char* (*string_cb)(guiObject_t* obj, void* data),
                              void (*CallBack)(u8 state, void* data), enum DialogType type, void* data)
{
    guiObject_t* obj = &dialog->header;
    // Opening a dialog record that is still on screen would link it twice
    // and turn the list into a loop: the old one goes first, unreported.
    if (is_linked(obj))
        GUI_RemoveObj(obj);
    obj->box = {x, y, width, height};
    obj->Type = Dialog;
    obj->flags = OBJ_MODAL;
    connect_object(obj);

    dialog->txtbox = {(u16)(x + DIALOG_TEXT_INDENT), 0, 0, 0};
    dialog->title = title;
    dialog->string_cb = string_cb;
    dialog->CallBack = CallBack;
    dialog->cbData = data;

    const u8 bw = GUI_ButtonWidth(BUTTON_PLATE);
    const u8 bh = GUI_ButtonHeight(BUTTON_PLATE);
    const int by = (int)y + height - bh - DIALOG_BUTTON_GAP;
    const u16 button_y = (u16)(by > y ? by : y);
    guiObject_t* last = nullptr;
    switch (type) {
    case dtOk:
        last = GUI_CreateButton(&dialog->but1, button_x(x, (width - bw) / 2), button_y, BUTTON_PLATE, ok_text,
                                0xFFFF, ok_pressed, obj);
        break;
    case dtCancel:
        last = GUI_CreateButton(&dialog->but1, button_x(x, (width - bw) / 2), button_y, BUTTON_PLATE,
                                cancel_text, 0xFFFF, cancel_pressed, obj);
        break;
    case dtOkCancel:
        GUI_CreateButton(&dialog->but1, button_x(x, (width - 2 * bw) / 2 - 1), button_y, BUTTON_PLATE, ok_text,
                         0xFFFF, ok_pressed, obj);
        last = GUI_CreateButton(&dialog->but2, (u16)(x + width / 2 + 1), button_y, BUTTON_PLATE, cancel_text,
                                0xFFFF, cancel_pressed, obj);
        break;
    case dtNone:
        break;
    }

    objDIALOG = obj;
    GUI_HandleModalButtons(1);
    // Set directly: the page's selection behind the dialog is not told,
    // and Exit and a plain Enter both act as the last button (Cancel when
    // there are two).
    objSELECTED = last;
    objModalButton = last;
    return obj;
}

void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h) { LCD_FillRoundRect(x, y, w, h, DIALOG_CORNER, 0); }

void GUI_DrawDialog(guiObject_t* obj)
{
    guiDialog_t* dialog = (guiDialog_t*)obj;
    const struct guiBox* box = &obj->box;
    // A full redraw has cleared the frame away with the rest of the screen.
    if (dialog->txtbox.height == 0 || FullRedraw) {
        GUI_DialogDrawBackground(box->x, box->y, box->width, box->height);
        LCD_DrawRoundRect(box->x, box->y, box->width, box->height, DIALOG_CORNER, 1);
        if (box->width > 2 && box->height > 2)
            LCD_DrawRoundRect((u16)(box->x + 1), (u16)(box->y + 1), (u16)(box->width - 2), (u16)(box->height - 2),
                              DIALOG_CORNER, 1);
    } else if (dialog->txtbox.width) {
        // A square clear: the rounded dialog background would leave the
        // old text's corner pixels behind.
        LCD_FillRect(dialog->txtbox.x, dialog->txtbox.y, dialog->txtbox.width, dialog->txtbox.height, 0);
    }

    const char* str = dialog->string_cb ? dialog->string_cb(obj, dialog->cbData) : (const char*)dialog->cbData;
    if (!str)
        str = "";
    const struct LabelDesc* style = &Display.font[THEME_DIALOGBODY];
    LCD_SetFont(style->font);
    LCD_SetFontColor(style->font_color);
    LCD_GetStringDimensions((const u8*)str, &dialog->txtbox.width, &dialog->txtbox.height);
    // A message taller than the room above the buttons starts at the top.
    const int ty = (int)box->y + ((int)box->height - dialog->txtbox.height - GUI_ButtonHeight(BUTTON_PLATE)) / 2;
    dialog->txtbox.y = (u16)(ty > box->y ? ty : box->y);
    LCD_PrintStringXY(dialog->txtbox.x, dialog->txtbox.y, str);
}

void DialogClose(guiObject_t* dialog, u8 state)
{
    // A dialog closed twice, or never opened, must not close the one that
    // is open now nor report a second time.
    if (!dialog || !(dialog->flags & OBJ_USED))
        return;
    guiDialog_t* d = (guiDialog_t*)dialog;
    void (*callback)(u8, void*) = d->CallBack;
    void* data = d->string_cb ? d->cbData : nullptr;
    GUI_RemoveObj(dialog);
    if (callback)
        callback(state, data);
}
