// The LCD pixel stream into the panel's RGB image.
#include <gtest/gtest.h>
#include <string>

#include "emu/panel_fixture.h"
#include "target.h"

namespace {

class LcdPixels : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        LCD_Clear(0);
    }
    // Rows y0..y1, columns x0..x1 of the LCD as '#' (set) and '.' (clear).
    static std::string frame(int x0, int y0, int x1, int y1)
    {
        std::string s;
        for (int y = y0; y <= y1; y++) {
            for (int x = x0; x <= x1; x++)
                s += EMU_LcdPixelIsSet(x, y) ? '#' : '.';
            s += '\n';
        }
        return s;
    }
    static const u8* image_pixel(int ix, int iy) { return &gui.image[(iy * IMAGE_WIDTH + ix) * 3]; }
};

TEST_F(LcdPixels, EachPixelIsATwoByTwoBlock)
{
    LCD_DrawPixelXY(3, 2, 1);
    for (int iy = 3; iy <= 6; iy++) {
        for (int ix = 5; ix <= 8; ix++) {
            bool inside = ix >= 6 && ix <= 7 && iy >= 4 && iy <= 5;
            u8 want = inside ? 0 : 170;
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(image_pixel(ix, iy)[c], want) << "image (" << ix << "," << iy << ") byte " << c;
        }
    }
    LCD_DrawPixelXY(3, 2, 0);
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(image_pixel(7, 5)[c], 170);
}

TEST_F(LcdPixels, ClearIsGreyWhateverTheColour)
{
    memset(gui.image, 0, sizeof(gui.image));
    LCD_Clear(0xFFFF);
    for (size_t i = 0; i < sizeof(gui.image); i++)
        ASSERT_EQ(gui.image[i], 170) << "byte " << i;
}

TEST_F(LcdPixels, StreamFillsRowsTopToBottom)
{
    LCD_DrawStart(1, 1, 3, 2, DRAW_NWSE);
    const int colours[] = {1, 0, 1, 1, 1, 0};
    for (int c : colours)
        LCD_DrawPixel(c);
    EXPECT_EQ(frame(0, 0, 4, 3),
              ".....\n"
              ".#.#.\n"
              ".##..\n"
              ".....\n");
    EXPECT_EQ(gui.x, 1);
    EXPECT_EQ(gui.y, 3);
}

TEST_F(LcdPixels, SwneStartsAtTheBottomRow)
{
    LCD_DrawStart(1, 1, 3, 2, DRAW_SWNE);
    const int colours[] = {1, 0, 1, 1, 1, 0};
    for (int c : colours)
        LCD_DrawPixel(c);
    EXPECT_EQ(frame(0, 0, 4, 3),
              ".....\n"
              ".##..\n"
              ".#.#.\n"
              ".....\n");
}

TEST_F(LcdPixels, PixelsOffTheLcdAdvanceWithoutDrawing)
{
    // A window straddling the right edge: column 128 is skipped, the row
    // still wraps back to column 126.
    LCD_DrawStart(126, 10, 128, 11, DRAW_NWSE);
    for (int i = 0; i < 6; i++)
        LCD_DrawPixel(1);
    EXPECT_EQ(frame(125, 9, 127, 12),
              "...\n"
              ".##\n"
              ".##\n"
              "...\n");

    // Rows above the top in SWNE and below the bottom in NWSE: nothing.
    LCD_Clear(0);
    LCD_DrawStart(0, 0, 1, 1, DRAW_SWNE);
    for (int i = 0; i < 8; i++)
        LCD_DrawPixel(1);
    LCD_DrawStart(0, 63, 1, 64, DRAW_NWSE);
    for (int i = 0; i < 4; i++)
        LCD_DrawPixel(1);
    EXPECT_EQ(frame(0, 0, 2, 1), "##.\n##.\n");
    EXPECT_EQ(frame(0, 62, 2, 63), "...\n##.\n");

    size_t grey = 0;
    for (size_t i = 0; i < sizeof(gui.image); i++)
        grey += gui.image[i] == 170;
    EXPECT_EQ(grey, sizeof(gui.image) - 6 * 4 * 3);  // six LCD pixels drawn, nothing spilled

    LCD_Clear(0);
    LCD_DrawPixelXY(128, 5, 1);
    EXPECT_EQ(gui.x, 128);  // wrapped back to its own column
    EXPECT_EQ(gui.y, 6);
    LCD_DrawPixelXY(5, 64, 1);
    LCD_DrawPixelXY(1000, 1000, 1);
    for (size_t i = 0; i < sizeof(gui.image); i++)
        ASSERT_EQ(gui.image[i], 170) << "byte " << i;
}

TEST_F(LcdPixels, PixelXYKeepsTheRowStepOfTheWindow)
{
    // After DrawPixelXY the stream goes on from the pixel after it.
    LCD_DrawStart(0, 0, 5, 5, DRAW_NWSE);
    LCD_DrawPixelXY(2, 4, 1);
    LCD_DrawPixel(1);
    EXPECT_EQ(frame(0, 4, 4, 4), "..##.\n");
}

}  // namespace
