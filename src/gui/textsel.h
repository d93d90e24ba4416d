#pragma once
// Text selectors: one value shown as text between a left and a right
// arrow. The owner's value callback applies each step and returns the text,
// so the selector holds no value of its own.
#include "gui/gui.h"

enum TextSelectType {
    TEXTSELECT_224 = 0,
    TEXTSELECT_128 = 1,
    TEXTSELECT_64 = 2,
    TEXTSELECT_96 = 3,
    TEXTSELECT_PLATE = 4,  // the drawn plate, the only kind of this build
};

// Press states of guiTextSelect.state.
enum {
    TEXTSEL_IDLE = 0,
    TEXTSEL_LEFT = 1,
    TEXTSEL_RIGHT = 2,
    TEXTSEL_MIDDLE = 4,
    TEXTSEL_LONGPRESSED = 0x80,  // a long press stepped: the release adds nothing
};

// Bits of guiTextSelect.enable.
enum {
    TEXTSEL_ENABLE_STEP = 1,
    TEXTSEL_ENABLE_SELECT = 2,
};

typedef struct guiTextSelect {
    guiObject_t header;
    const struct ImageMap* button;  // none for the plate
    u8 state;
    enum TextSelectType type;
    u16 fontColor;
    // dir: -1/+1 short steps, -2/+2 long steps, 0 only asks for the text
    // (drawing) and must leave the owner's value as it is.
    const char* (*ValueCB)(guiObject_t* obj, int dir, void* data);
    void (*SelectCB)(guiObject_t* obj, void* data);
    void* cb_data;
    struct LabelDesc desc;
    u8 enable;
} guiTextSelect_t;

guiObject_t* GUI_CreateTextSelectPlate(guiTextSelect_t* select, u16 x, u16 y, u16 width, u16 height,
                                       const struct LabelDesc* desc, void (*select_cb)(guiObject_t*, void*),
                                       const char* (*value_cb)(guiObject_t*, int, void*), void* cb_data);
void GUI_TextSelectEnablePress(guiTextSelect_t* select, u8 enable);
void GUI_TextSelectEnable(guiTextSelect_t* select, u8 enable);
u8 GUI_IsTextSelectEnabled(guiObject_t* obj);
void GUI_DrawTextSelect(guiObject_t* obj);
// press_type: 0 press, other values long press, -1 release (no coordinates).
u8 GUI_TouchTextSelect(guiObject_t* obj, const struct touch* coords, s8 press_type);
void GUI_PressTextSelect(guiObject_t* obj, u32 button, u8 press_type);
// The stepping routine of value callbacks: dir -1/+1 steps by shortstep,
// -2/+2 by longstep, never past min or max; a step from outside the range
// lands inside it. dir 0 returns value unchanged, even outside the range,
// so a value that is only drawn is never rewritten. *changed (if given)
// tells whether the result differs from value.
s32 GUI_TextSelectHelper(s32 value, s32 min, s32 max, s8 dir, u32 shortstep, u32 longstep, u8* changed);
