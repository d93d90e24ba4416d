#pragma once
// The keyboard as the transmitter's panel: which keys are buttons, and what
// the stick, switch and power keys do to the panel record. The desktop
// window and the headless runner feed their key events through here, so
// both boards follow the very same rules.
#include "types.h"

#define KEYMAP_SIZE 15  // 14 buttons and the terminating 0

// Key codes of the non-character keys (X keysym values).
#define KEY_LEFT 0xff51
#define KEY_UP 0xff52
#define KEY_RIGHT 0xff53
#define KEY_DOWN 0xff54
#define KEY_ESCAPE 0xff1b
#define KEY_RETURN 13

// Entry i is the key of button number i+1 (bit i of gui.buttons).
extern const u16 keymap[KEYMAP_SIZE];

// Index in keymap of `key`, or -1. With `shift` set a lower-case letter is
// looked up as its upper-case form.
int get_button(int key, int shift);

// A key went down / up. `text` is the character the key typed (0 for none),
// `keycode` the key's code, `shift` non-zero while Shift is held. A button
// is held from its key-down to its key-up; stick and switch keys act on
// key-down only. A key-up releases the button of its letter whether or not
// Shift is still held.
void EMU_KeyDown(int text, int keycode, int shift);
void EMU_KeyUp(int text, int keycode, int shift);

// Centres the sticks and puts the throttle stick of Transmitter.mode at
// its low end; run once the transmitter settings are known.
void set_stick_positions(void);
