#pragma once
// Scroll bars: a narrow bar with a thumb showing a position among
// num_items, owned by the widget it belongs to. Only a touch reaches one:
// a bar is never selectable.
#include "gui/gui.h"

#define SCROLLBAR_WIDTH 4

// Values of guiScrollbar.state.
enum {
    SCROLLBAR_UP_HELD = 1,
    SCROLLBAR_UP_RELEASED = 2,
    SCROLLBAR_DOWN_HELD = 4,
    SCROLLBAR_DOWN_RELEASED = 8,
    SCROLLBAR_IDLE = SCROLLBAR_UP_RELEASED | SCROLLBAR_DOWN_RELEASED,
    SCROLLBAR_LONGPRESSED = 0x80,  // a long press stepped: the release adds nothing
};

typedef struct guiScrollbar {
    guiObject_t header;
    u8 state;
    u8 num_items;
    u8 cur_pos;
    buttonAction_t action;  // never registered in this build
    guiObject_t* parent;
    // dir: -1/+1 one step, -2/+2 a long step. Returns the new position, or
    // a negative value to keep the current one.
    int (*callback)(guiObject_t* parent, u8 pos, s8 dir, void* data);
    void* cb_data;
} guiScrollbar_t;

guiObject_t* GUI_CreateScrollbar(guiScrollbar_t* scrollbar, u16 x, u16 y, u16 height, u8 num_items,
                                 guiObject_t* parent, int (*callback)(guiObject_t*, u8, s8, void*), void* data);
void GUI_SetScrollbar(guiScrollbar_t* scrollbar, u8 pos);
void GUI_DrawScrollbar(guiObject_t* obj);
// press_type: 0 press, other values long press, -1 release (no coordinates).
u8 GUI_TouchScrollbar(guiObject_t* obj, const struct touch* coords, s8 press_type);
buttonAction_t* GUI_ScrollbarButtonAction(guiObject_t* scrollbar);
