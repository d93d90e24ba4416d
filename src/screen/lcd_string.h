#pragma once
// Bitmap-font text. Fonts live in "media/NAME.fon" and are known by small
// numbers given out as the display theme names them. One font file is
// open at a time and glyphs are read from it on demand.
#include "types.h"

#define NUM_FONTS 10
#define FONT_NAME_LEN 8

// Entry n-1 names font n; an empty entry is free.
extern char FontNames[NUM_FONTS][FONT_NAME_LEN + 1];

// Number of the font called `value` (case ignored), giving the next free
// number to a new name; 0 when all numbers are taken.
u8 FONT_GetFromString(const char* value);

// Makes font idx current and returns the previous number; if idx cannot be
// opened the previous font stays current.
u8 LCD_SetFont(unsigned idx);
u8 LCD_GetFont(void);
void LCD_SetFontColor(u16 color);

// The cursor: x_start is where a line feed returns to.
void LCD_SetXY(unsigned x, unsigned y);
void LCD_PrintString(const char* str);
void LCD_PrintStringXY(unsigned x, unsigned y, const char* str);
void LCD_PrintChar(u32 c);
// Draws one character with its top-left corner at (x, y); the cursor stays.
void LCD_PrintCharXY(unsigned x, unsigned y, u32 c);

void LCD_GetCharDimensions(u32 c, u16* width, u16* height);
// Size of the box that printing str would fill: every character advances
// by its width + 1, every line feed adds a line of height + 1.
void LCD_GetStringDimensions(const u8* str, u16* width, u16* height);
