#pragma once
// List boxes: a list of strings of which one is selected, a page of them
// shown at a time with a scroll bar beside it. The list box takes its keys
// itself, ahead of the page and the GUI core, while it exists.
#include "gui/gui.h"

enum ListBoxType {
    LISTBOX_PLATE = 0,   // drawn in the given text style
    LISTBOX_OTHERS = 1,  // the theme's list-box font, the selected entry filled
};

enum ListBoxNavigateKeyType {
    LISTBOX_KEY_UPDOWN = 0,
    LISTBOX_KEY_RIGHTLEFT = 1,
};

typedef struct guiListbox {
    guiObject_t header;
    struct LabelDesc desc;
    u8 text_height;  // pixels of one entry's line
    u8 entries_per_page;
    u8 item_count;
    u8 cur_pos;      // first shown entry
    s16 selected;    // negative: none
    guiScrollbar_t scrollbar;
    const char* (*string_cb)(u8 idx, void* data);
    void (*select_cb)(guiObject_t* obj, u16 selected, void* data);
    void (*longpress_cb)(guiObject_t* obj, u16 selected, void* data);
    void* cb_data;
    enum ListBoxType style;
    enum ListBoxNavigateKeyType key_style;
    buttonAction_t action;
} guiListbox_t;

// desc none: the LISTBOX_OTHERS style.
guiObject_t* GUI_CreateListBoxPlateText(guiListbox_t* listbox, u16 x, u16 y, u16 width, u16 height, u8 item_count,
                                        s16 selected, const struct LabelDesc* desc,
                                        enum ListBoxNavigateKeyType keyType,
                                        const char* (*string_cb)(u8 idx, void* data),
                                        void (*select_cb)(guiObject_t* obj, u16 selected, void* data),
                                        void (*longpress_cb)(guiObject_t* obj, u16 selected, void* data),
                                        void* cb_data);
guiObject_t* GUI_CreateListBox(guiListbox_t* listbox, u16 x, u16 y, u16 width, u16 height, u8 item_count,
                               s16 selected, const char* (*string_cb)(u8 idx, void* data),
                               void (*select_cb)(guiObject_t* obj, u16 selected, void* data),
                               void (*longpress_cb)(guiObject_t* obj, u16 selected, void* data), void* cb_data);
void GUI_ListBoxSelect(guiListbox_t* listbox, u16 selected);
void GUI_DrawListbox(guiObject_t* obj, u8 redraw_all);
u8 GUI_TouchListbox(guiObject_t* obj, const struct touch* coords, u8 long_press);
buttonAction_t* GUI_ListboxButtonAction(guiObject_t* listbox);
guiObject_t* GUI_ListboxScrollbar(guiObject_t* listbox);
