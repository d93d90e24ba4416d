/*
 * Links caller-owned buttonAction records through their next field without copying them, so a
 * record must stay alive until it is unregistered, while BUTTON_Handler polls the buttons and runs
 * the callbacks.
 */
#pragma once
// Button events: press, release and long press delivered to an ordered
// list of handler registrations.
#include "types.h"

enum {
    BUT_NONE = 0,
    BUT_TRIM_LV_NEG,
    BUT_TRIM_LV_POS,
    BUT_TRIM_RV_NEG,
    BUT_TRIM_RV_POS,
    BUT_TRIM_LH_NEG,
    BUT_TRIM_LH_POS,
    BUT_TRIM_RH_NEG,
    BUT_TRIM_RH_POS,
    BUT_LEFT,
    BUT_RIGHT,
    BUT_DOWN,
    BUT_UP,
    BUT_ENTER,
    BUT_EXIT,
    BUT_LAST,
};

#define CHAN_ButtonMask(btn) ((btn) ? (1u << ((btn) - 1)) : 0u)
// Bits 8 to 13, BUT_LEFT to BUT_EXIT: button n has bit n - 1, so BUT_LEFT (9) gives 0x100.
#define NAVIGATION_BUTTONS 0x3F00u

enum ButtonFlags {
    BUTTON_PRESS = 0x01,
    BUTTON_RELEASE = 0x02,
    BUTTON_LONGPRESS = 0x04,
    BUTTON_REPEAT = 0x20,  // declared; never generated
    BUTTON_HAD_LONGPRESS = 0x40,
    BUTTON_PRIORITY = 0x80,
};

typedef struct buttonAction {
    u32 button;
    u8 flags;
    unsigned (*callback)(u32 button, unsigned flags, void* data);
    void* data;
    struct buttonAction* next;
} buttonAction_t;

unsigned BUTTON_RegisterCallback(struct buttonAction* action, u32 button, unsigned flags,
                                 unsigned (*callback)(u32, unsigned, void*), void* data);
void BUTTON_UnregisterCallback(struct buttonAction* action);
void BUTTON_Handler(void);
// Holds until the next delivered press or release.
void BUTTON_InterruptLongPress(void);
