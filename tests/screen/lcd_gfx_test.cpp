/*
 * Draws with the LCD line, shape and logo calls into one shared 128x64 frame, then reads the frame
 * back to see which pixels are set. Broad scenes go to expect_frame under a name, while finer
 * rules are checked through pixel(), count_set_pixels() or the coordinates gathered by
 * set_pixels(). Drawings add to what is already in the frame, so the tests clear it first and
 * clear it again between two drawings they compare.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "screen/128x64x1/usblogo.h"
#include "screen/lcd_gfx.h"
#include "screen/frame.h"

using namespace screen_test;

namespace {

// Scans the whole frame into an ordered set, so two drawings compare equal whatever order their
// pixels were drawn in, and a stray pixel anywhere makes them differ.
std::set<std::pair<unsigned, unsigned>> set_pixels()
{
    std::set<std::pair<unsigned, unsigned>> s;
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            if (pixel(x, y))
                s.insert({x, y});
    return s;
}

}  // namespace

// Sixteen lines from the centre cover every octant and both axis cases;
// two more run off the right and bottom edges.
TEST(LcdGfx, LinesInEveryOctant)
{
    clear_lcd();
    const int ends[][2] = {{124, 32}, {124, 18}, {110, 2},  {90, 2},  {64, 2},  {38, 2},  {18, 2},  {4, 18},
                           {4, 32},   {4, 46},   {18, 61}, {38, 61}, {64, 61}, {90, 61}, {110, 61}, {124, 46}};
    for (const auto& e : ends)
        LCD_DrawLine(64, 32, (u16)e[0], (u16)e[1], 0xFFFF);
    // Falls half a row per column, so it reaches the last column, x = 127, around y = 13; columns
    // 128 to 140 are off the screen.
    LCD_DrawLine(120, 10, 140, 20, 0xFFFF);
    LCD_DrawLine(10, 58, 30, 80, 0xFFFF);
    expect_frame("lines_octants");
}

TEST(LcdGfx, LineIsTheSameDrawnFromEitherEnd)
{
    // One diagonal, one shallow, one steep, one vertical and one horizontal line, because rounding
    // along the minor axis can depend on the direction of travel.
    const u16 cases[][4] = {{0, 0, 10, 10}, {3, 40, 90, 7}, {5, 5, 9, 60}, {100, 2, 100, 30}, {7, 20, 70, 20}};
    for (const auto& c : cases) {
        clear_lcd();
        LCD_DrawLine(c[0], c[1], c[2], c[3], 1);
        auto forward = set_pixels();
        // Without this clear the forward pixels would remain and hide any that the reverse line
        // misses.
        clear_lcd();
        LCD_DrawLine(c[2], c[3], c[0], c[1], 1);
        EXPECT_EQ(forward, set_pixels()) << "line " << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
    }
    clear_lcd();
    LCD_DrawLine(10, 10, 0, 0, 0xFFFF);
    // Both ends are drawn, so a 10-step diagonal has 11 pixels; with the loop below this proves
    // that no others are set.
    EXPECT_EQ(set_pixels().size(), 11u);
    for (unsigned i = 0; i <= 10; i++)
        EXPECT_TRUE(pixel(i, i)) << i;
}

// Outlines, fills, rounded corners, circles, triangles (general, flat
// top, flat bottom, all on one row), dashes, and shapes cut by the edges.
TEST(LcdGfx, ShapesFrame)
{
    clear_lcd();
    LCD_DrawRect(2, 2, 20, 12, 0xFFFF);
    LCD_FillRect(25, 2, 20, 12, 0xFFFF);
    // Colour 0 cuts a hole, x 28 to 33 and y 5 to 8, into the rectangle filled just before, so the
    // order matters.
    LCD_FillRect(28, 5, 6, 4, 0);
    LCD_DrawRoundRect(48, 2, 24, 14, 4, 0xFFFF);
    LCD_FillRoundRect(75, 2, 24, 14, 4, 0xFFFF);
    LCD_DrawRect(118, 2, 20, 10, 0xFFFF);
    LCD_DrawCircle(12, 28, 9, 0xFFFF);
    LCD_DrawCircle(27, 28, 0, 0xFFFF);
    LCD_FillCircle(42, 28, 9, 0xFFFF);
    LCD_DrawCircle(126, 30, 6, 0xFFFF);
    LCD_DrawTriangle(58, 20, 72, 40, 54, 40, 0xFFFF);
    LCD_FillTriangle(76, 20, 98, 30, 82, 42, 0xFFFF);
    LCD_FillTriangle(100, 20, 118, 20, 109, 34, 0xFFFF);
    LCD_FillTriangle(100, 48, 110, 38, 120, 48, 0xFFFF);
    LCD_FillTriangle(100, 52, 125, 52, 110, 52, 0xFFFF);
    LCD_DrawDashedHLine(2, 46, 40, 3, 0xFFFF);
    LCD_DrawDashedVLine(50, 44, 18, 2, 0xFFFF);
    LCD_FillRoundRect(2, 50, 40, 20, 6, 0xFFFF);
    expect_frame("shapes");
}

TEST(LcdGfx, ScreenSizedRectSetsExactlyTheBorder)
{
    clear_lcd();
    LCD_DrawRect(0, 0, 128, 64, 0xFFFF);
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            ASSERT_EQ(pixel(x, y), x == 0 || y == 0 || x == 127 || y == 63) << x << "," << y;
}

// Dashes start with a gap and leave the gaps as they were.
TEST(LcdGfx, DashedLinesStartWithAGapAndKeepTheGaps)
{
    clear_lcd();
    LCD_DrawFastHLine(0, 0, 8, 0xFFFF);
    // Row 0 is already filled and the dashes clear it, which makes its result the inverse of row
    // 2.
    LCD_DrawDashedHLine(0, 0, 8, 2, 0);
    LCD_DrawDashedHLine(0, 2, 8, 2, 0xFFFF);
    LCD_DrawDashedVLine(20, 0, 8, 2, 0xFFFF);
    const bool dash[8] = {false, false, true, true, false, false, true, true};
    for (unsigned i = 0; i < 8; i++) {
        EXPECT_EQ(pixel(i, 0), !dash[i]) << i;
        EXPECT_EQ(pixel(i, 2), dash[i]) << i;
        EXPECT_EQ(pixel(20, i), dash[i]) << i;
    }
    EXPECT_FALSE(pixel(8, 2));
    // A spacing of 0 has no gaps.
    clear_lcd();
    LCD_DrawDashedHLine(0, 5, 6, 0, 0xFFFF);
    EXPECT_EQ(count_set_pixels(), 6);
}

TEST(LcdGfx, DegenerateSizes)
{
    clear_lcd();
    LCD_DrawCircle(30, 30, 0, 0xFFFF);
    LCD_FillCircle(60, 30, 0, 0xFFFF);
    EXPECT_EQ(set_pixels(), (std::set<std::pair<unsigned, unsigned>>{{30, 30}, {60, 30}}));

    clear_lcd();
    LCD_DrawFastHLine(5, 5, 0, 0xFFFF);
    LCD_DrawFastVLine(5, 5, 0, 0xFFFF);
    LCD_FillRect(5, 5, 0, 9, 0xFFFF);
    EXPECT_EQ(count_set_pixels(), 0);

    clear_lcd();
    LCD_DrawRect(10, 10, 30, 20, 0xFFFF);
    auto plain = set_pixels();
    clear_lcd();
    LCD_DrawRoundRect(10, 10, 30, 20, 0, 0xFFFF);
    EXPECT_EQ(set_pixels(), plain);
    clear_lcd();
    LCD_FillRect(10, 10, 30, 20, 0xFFFF);
    plain = set_pixels();
    clear_lcd();
    LCD_FillRoundRect(10, 10, 30, 20, 0, 0xFFFF);
    EXPECT_EQ(set_pixels(), plain);

    // Corners larger than the box give negative side lengths; those sides
    // are left out instead of wrapping into 65535-pixel lines.
    clear_lcd();
    // Two corners of radius 5 leave 6 - 10 = -4 for a straight side. The box covers rows 20 to 25,
    // and the limits below allow the arcs five more rows on each side.
    LCD_DrawRoundRect(40, 20, 6, 6, 5, 0xFFFF);
    LCD_FillRoundRect(70, 20, 6, 6, 5, 0xFFFF);
    for (auto [x, y] : set_pixels()) {
        EXPECT_GE(y, 15u);
        EXPECT_LE(y, 30u);
    }
}

TEST(LcdGfx, UsbLogoIsCentredAndItsRunsFillItsBox)
{
    // The logo starts with three 16-bit values, high byte first: width, height and number of runs.
    const int w = (usb_logo[0] << 8) | usb_logo[1], h = (usb_logo[2] << 8) | usb_logo[3];
    const int count = (usb_logo[4] << 8) | usb_logo[5];
    EXPECT_EQ(w, 119);
    EXPECT_EQ(h, 53);
    int pixels = 0;
    // The low seven bits of a run byte are its length, and the lengths must add up to 119 * 53 =
    // 6307 pixels.
    for (int i = 0; i < count; i++)
        pixels += usb_logo[6 + i] & 0x7F;
    EXPECT_EQ(pixels, w * h);

    clear_lcd();
    LCD_FillRect(0, 0, 128, 64, 0xFFFF);  // runs of colour 0 clear what was there
    LCD_DrawUSBLogo(128, 64);
    expect_frame("usb_logo");
}
