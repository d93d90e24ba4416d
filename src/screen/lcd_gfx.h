#pragma once
// Drawing primitives of the LCD: lines, rectangles, circles, triangles,
// 16-bit BMP images and the run-length-encoded USB logo. They draw through
// the pixel-stream interface of the board (target.h) and know nothing
// about GUI objects. A colour of 0 clears a pixel, anything else sets it.
#include "target.h"
#include "types.h"

// State of the midpoint circle algorithm.
struct circle {
    int f;
    int ddF_x;
    int ddF_y;
    int x;
    int y;
};

void LCD_DrawFastVLine(u16 x, u16 y, u16 h, u16 color);
void LCD_DrawFastHLine(u16 x, u16 y, u16 w, u16 color);
// Pixel i is set when (i / space) is odd: the line starts with a gap.
void LCD_DrawDashedHLine(u16 x, u16 y, u16 w, u16 space, u16 color);
void LCD_DrawDashedVLine(u16 x, u16 y, u16 h, u16 space, u16 color);
void LCD_DrawLine(u16 x0, u16 y0, u16 x1, u16 y1, u16 color);
void LCD_DrawRect(u16 x, u16 y, u16 w, u16 h, u16 color);
void LCD_FillRect(u16 x, u16 y, u16 w, u16 h, u16 color);
void LCD_DrawRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color);
void LCD_FillRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color);
void LCD_DrawCircle(u16 x0, u16 y0, u16 r, u16 color);
void LCD_FillCircle(u16 x0, u16 y0, u16 r, u16 color);
void LCD_DrawTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color);
void LCD_FillTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color);

// Draws the w x h part of a BMP image that starts x_off pixels from its
// left and y_off pixels from its top at (x, y); a negative w or h takes
// the image's full width or height.
void LCD_DrawWindowedImageFromFile(u16 x, u16 y, const char* file, s16 w, s16 h, u16 x_off, u16 y_off);
void LCD_DrawImageFromFile(u16 x, u16 y, const char* file);
// 1 and the image's size, or 0 when it cannot be read.
u8 LCD_ImageDimensions(const char* file, u16* w, u16* h);
// 1 for a BMP of the transparent kind (5-5-5 with an alpha bit).
u8 LCD_ImageIsTransparent(const char* file);

// Streams len run bytes (bit 7: colour or 0, bits 0-6: run length) into
// the current drawing window.
void LCD_DrawRLE(const u8* data, int len, u32 color);
void LCD_DrawUSBLogo(int lcd_width, int lcd_height);
