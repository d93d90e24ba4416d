#pragma once
// The on-screen keyboard: a full-screen set of keys for typing a text or
// a number with the six navigation buttons, which it takes for itself
// while it is open. The owner's callback runs on DONE and on Exit and
// removes the keyboard.
#include "gui/gui.h"

enum KeyboardType {
    KEYBOARD_ALPHA = 0,
    KEYBOARD_NUM = 1,
    KEYBOARD_SPECIAL = 2,  // digits and symbols; reached from the letters
};

// The keyboard's internal drawing commands.
enum DrawCmds {
    KB_DRAW = 0,
    KB_COMPARE_AND_PRESS = 1,
    KB_PRESS = 2,
    KB_RELEASE = 3,
};

// Text keyboards edit at most this many characters whatever max_size
// asks, so a buffer of KEYBOARD_MAX_LEN + 1 bytes always suffices.
#define KEYBOARD_MAX_LEN 32

// Bits of guiKeyboard.flags.
#define KEYBOARD_CAPS 0x01
#define KEYBOARD_BUTTON_NAV 0x02  // the highlight follows the buttons, not a touch

typedef struct guiKeyboard {
    guiObject_t header;
    u8 last_row;  // the button cursor
    u8 last_col;
    u8 lastchar;  // the key highlighted or touched, 0 for none
    // The caller's buffer: max_size characters and the terminator, or for
    // the numeric keyboard the decimal form of max_size.
    char* text;
    s32 max_size;  // the longest text, or the largest number
    u8 flags;
    enum KeyboardType type;
    buttonAction_t action;
    void (*CallBack)(guiObject_t* obj, void* data);
    // When given, an s32 result word: 0 after Exit, at least 1 after DONE.
    void* cb_data;
} guiKeyboard_t;

guiObject_t* GUI_CreateKeyboard(guiKeyboard_t* keyboard, enum KeyboardType type, char* text, s32 max_size,
                                void (*CallBack)(guiObject_t* obj, void* data), void* cb_data);
void GUI_DrawKeyboard(guiObject_t* obj);
// press_type: 0 press, 1 long press, -1 release (no coordinates).
u8 GUI_TouchKeyboard(guiObject_t* obj, const struct touch* coords, s8 press_type);
buttonAction_t* GUI_KeyboardButtonAction(guiObject_t* keyboard);
