#pragma once
// The emulated panel: held buttons, stick steps, switch counters, the power
// switch and the LCD image. The desktop window and the headless board both
// drive this one record; nothing here depends on the window toolkit.
#include "types.h"

#define LCD_WIDTH 128
#define LCD_HEIGHT 64
#define IMAGE_WIDTH (LCD_WIDTH * 2)   // logical_lcd_width, image pixels per row
#define IMAGE_HEIGHT (LCD_HEIGHT * 2)
#define NUM_RAW_INPUTS 14
#define NUM_READOUT_CHANNELS 12

struct Gui {
    u16 xstart, xend, ystart, yend;  // drawing window set by LCD_DrawStart
    u16 x, y;                        // next pixel to be written
    s8 dir;                          // row step: +1 top to bottom, -1 bottom to top
    u32 buttons;                     // held buttons, bit n-1 for button n
    u32 tapped;                      // pressed since the last scan, held or not
    // Stick axes, steps 0..10 (5 = centre). Written by the main thread one
    // int at a time, read by the tick.
    int throttle, rudder, elevator, aileron;
    // Switch counters 0..5; two-position readings use the parity, three-
    // position readings the counter mod 3.
    int rud_dr, ail_dr, ele_dr, gear;
    // Inputs held at an exact value instead of their stick step or switch
    // counter: bit n-1 for input n, the value in exact_value[n-1]. Set
    // by the main thread (the headless runner's `input`), read by the tick
    // like the fields above, one whole word at a time.
    u32 exact;
    s16 exact_value[NUM_RAW_INPUTS];
    u8 powerdown;  // 1 once the power switch is off
    u8 mouse;      // 1 while the mouse button is held on the window
    u16 mousex, mousey;
    void* raw[NUM_RAW_INPUTS];         // input read-out widgets (host side)
    void* final[NUM_READOUT_CHANNELS]; // channel read-out widgets (host side)
    u8 image[IMAGE_WIDTH * IMAGE_HEIGHT * 3];  // RGB, rows top to bottom
    u8 init;  // set when the panel is complete; cleared when start-up places the sticks
};

extern struct Gui gui;

// Colours of the emulated LCD image.
#define LCD_IMAGE_ON 0
#define LCD_IMAGE_OFF 170

// 1 if LCD pixel (x, y) is set in the image (for tests and frame dumps).
int EMU_LcdPixelIsSet(unsigned x, unsigned y);

// Holds raw input `input` (1..NUM_RAW_INPUTS) at `value` (-10000..10000)
// until a key moves its stick or switch; a stick's step goes to the one
// nearest the value, so the next key moves on from there. 0 when the
// input or the value is out of range (nothing changes then).
int EMU_SetInput(int input, s16 value);
// A key has moved the stick or switch `control` (a field of gui): the
// inputs read from it leave their exact values.
void EMU_ControlMoved(const int* control);
