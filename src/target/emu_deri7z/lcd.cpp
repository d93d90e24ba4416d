// This target's LCD pixels: each LCD pixel is a 2x2 block of the RGB image.
#include <cstring>

#include "target.h"
#include "panel.h"
#include "emu.h"

static void put_image_pixel(unsigned x, unsigned y, u8 level)
{
    for (unsigned dy = 0; dy < 2; dy++) {
        u8* row = &gui.image[((2 * y + dy) * IMAGE_WIDTH + 2 * x) * 3];
        memset(row, level, 6);
    }
}

void LCD_DrawStart(unsigned x0, unsigned y0, unsigned x1, unsigned y1, enum DrawDir dir)
{
    gui.xstart = (u16)x0;
    gui.xend = (u16)x1;
    gui.ystart = (u16)y0;
    gui.yend = (u16)y1;
    gui.x = (u16)x0;
    if (dir == DRAW_SWNE) {
        gui.y = (u16)y1;
        gui.dir = -1;
    } else {
        gui.y = (u16)y0;
        gui.dir = 1;
    }
    EMU_ProcessEvents();
}

void LCD_DrawPixel(unsigned int color)
{
    // Pixels outside the LCD are skipped but still advance the position.
    if (gui.x < LCD_WIDTH && gui.y < LCD_HEIGHT)
        put_image_pixel(gui.x, gui.y, color ? LCD_IMAGE_ON : LCD_IMAGE_OFF);
    gui.x++;
    if (gui.x > gui.xend) {
        gui.x = gui.xstart;
        gui.y = (u16)(gui.y + gui.dir);
    }
}

void LCD_DrawPixelXY(unsigned int x, unsigned int y, unsigned int color)
{
    gui.xstart = (u16)x;
    gui.x = (u16)x;
    gui.y = (u16)y;
    LCD_DrawPixel(color);
}

void LCD_DrawStop(void)
{
    EMU_RedrawLcd();
    EMU_ProcessEvents();
}

// The colour is not used on this target: the cleared LCD is grey. The
// widget is told too, or a clear with no drawing after it (start-up before
// the first page) would go on showing the old image.
void LCD_Clear(unsigned int color)
{
    (void)color;
    memset(gui.image, LCD_IMAGE_OFF, sizeof(gui.image));
    EMU_RedrawLcd();
}

int EMU_LcdPixelIsSet(unsigned x, unsigned y)
{
    if (x >= LCD_WIDTH || y >= LCD_HEIGHT)
        return 0;
    return gui.image[((2 * y) * IMAGE_WIDTH + 2 * x) * 3] == LCD_IMAGE_ON;
}
