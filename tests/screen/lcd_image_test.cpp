/*
 * Builds small BMP files byte by byte, lets the LCD image functions read them, and compares the
 * frame with the pixels the file should give. A test describes its picture in a Bmp, often through
 * pattern_image(), then encode() makes the bytes and write_file() stores them under the name
 * passed to the image call. The temporary directory object has to exist before that. Expected
 * pixels come from the same dark_at() and background_at() formulas that made the picture and the
 * backdrop, and console_of() captures the messages to be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/frame.h"
#include "screen/lcd_gfx.h"

using namespace screen_test;

namespace {

// The defaults describe an accepted 16-bit image with 5-6-5 masks. Fields are written out as they
// stand, without checks between them, so a test can change one to get a header that is wrong or
// that promises pixels the file does not hold.
struct Bmp {
    u32 width = 0;
    s32 height = 0;  // negative: rows stored top-down
    u16 planes = 1;
    u16 bpp = 16;
    u32 compression = 3;
    // Red, green, blue and alpha in file order; a zero alpha mask makes the image a plain one.
    u16 masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    std::vector<u16> pixels;  // top row first, width * |height|
};

// Stores the low bytes of v, lowest first, so 70 in four bytes becomes 46 00 00 00 in hex. It
// overwrites and does not grow the vector, so the range must already exist.
void put(std::vector<unsigned char>& out, size_t at, u32 v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out[at + i] = (v >> (8 * i)) & 0xFF;
}

// A 70-byte header (file header and an info header with four masks), then
// the rows in file order, each padded to a multiple of four bytes.
std::vector<unsigned char> encode(const Bmp& b)
{
    std::vector<unsigned char> out(70, 0);
    out[0] = 'B';
    out[1] = 'M';
    // Offset 10 holds the start of the pixel data, and offset 14 the info header size: 40 basic
    // bytes plus four 4-byte masks make 56, and 14 + 56 = 70.
    put(out, 10, 70, 4);
    put(out, 14, 56, 4);
    put(out, 18, b.width, 4);
    put(out, 22, (u32)b.height, 4);
    put(out, 26, b.planes, 2);
    put(out, 28, b.bpp, 2);
    put(out, 30, b.compression, 4);
    for (int i = 0; i < 4; i++)
        put(out, 54 + 4 * i, b.masks[i], 4);
    // Negating as unsigned also works for a height of 0x80000000, whose magnitude, 2147483648,
    // does not fit in an s32.
    unsigned rows = b.height < 0 ? 0u - (unsigned)b.height : (unsigned)b.height;
    // The test for an empty pixel list lets a header with a huge size be encoded without reading
    // the vector or looping over billions of rows.
    for (unsigned r = 0; r < rows && !b.pixels.empty(); r++) {
        // A bottom-up file begins with the last image row: with six rows, file row 0 takes source
        // row 5.
        unsigned src = b.height < 0 ? r : rows - 1 - r;
        for (unsigned x = 0; x < b.width; x++) {
            u16 v = b.pixels[src * b.width + x];
            out.push_back(v & 0xFF);
            out.push_back(v >> 8);
        }
        // Pixels take two bytes, so only odd widths need padding: 5 pixels are 10 bytes and get 2
        // more. Read as a pixel, 0xAAAA has bits 10 and 4 clear and would show up as set.
        if (b.width & 1) {
            out.push_back(0xAA);  // padding must never be drawn
            out.push_back(0xAA);
        }
    }
    // The file size goes in last because it is known only after the rows are appended.
    put(out, 2, (u32)out.size(), 4);
    return out;
}

// An irregular dark/light pattern, so that a pixel drawn from the wrong
// place in the file shows.
bool dark_at(unsigned x, unsigned y) { return (x * 3 + y * 5 + x * y) % 7 < 3; }

// The pixel list is the same for both row orders; only the sign of the height differs, and
// encode() arranges the rows to match. Dark pixels are black, which a plain image shows as set
// pixels.
Bmp pattern_image(u32 w, u32 h, bool top_down)
{
    Bmp b;
    b.width = w;
    b.height = top_down ? -(s32)h : (s32)h;
    for (unsigned y = 0; y < h; y++)
        for (unsigned x = 0; x < w; x++)
            b.pixels.push_back(dark_at(x, y) ? 0x0000 : 0xFFFF);
    return b;
}

// A background of diagonal stripes that transparent pixels must keep.
bool background_at(unsigned x, unsigned y) { return (x + y) % 3 == 0; }

// In the drawing calls 0xFFFF sets a pixel, whereas in a plain image file the same value clears
// one.
void draw_background()
{
    clear_lcd();
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            if (background_at(x, y))
                LCD_DrawPixelXY(x, y, 0xFFFF);
}

// Compares the whole frame, so it notices pixels wrongly cleared as well as pixels wrongly set.
bool frame_is_background()
{
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            if (pixel(x, y) != background_at(x, y))
                return false;
    return true;
}

}  // namespace

TEST(LcdImage, PlainPixelsAreClearOnlyWhenAllThreeTopBitsAreSet)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    // white, black, the lightest grey that is still set, the darkest clear
    // value, pure red, and a 5-5-5 white (bits 15, 10, 4 all set)
    const u16 values[] = {0xFFFF, 0x0000, 0x7BEF, 0x8410, 0xF800, 0xFFDF};
    // A clear pixel needs bits 15, 10 and 4 together, the mask 0x8410. Pure red gives 0xF800 &
    // 0x8410 = 0x8000, only one of the three, so it is drawn as set.
    const bool set[] = {false, true, true, false, true, false};
    // Compression 3 and compression 0 must draw alike; encode() writes the masks in both cases.
    for (u32 compression : {3u, 0u}) {
        Bmp b;
        b.width = 6;
        b.height = 1;
        b.compression = compression;
        b.pixels.assign(values, values + 6);
        write_file("img.bmp", encode(b));
        clear_lcd();
        LCD_DrawImageFromFile(10, 20, "img.bmp");
        for (unsigned i = 0; i < 6; i++)
            EXPECT_EQ(pixel(10 + i, 20), set[i]) << "compression " << compression << " value " << std::hex << values[i];
        EXPECT_EQ(count_set_pixels(), 3);
    }
}

// Every window of odd- and even-width images shows exactly the pixels of
// the image it covers; a top-down file is refused and draws nothing.
TEST(LcdImage, WindowsShowTheRightPartOfTheImage)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    struct Window {
        s16 w, h;
        u16 x_off, y_off;
    };
    // A size of -1 takes the full width or height of the image. The window 3x2+1+1 covers image
    // columns 1 to 3 and rows 1 to 2.
    const Window windows[] = {{-1, -1, 0, 0}, {3, 2, 1, 1}, {1, 1, 4, 5}, {5, 1, 0, 0}, {5, 1, 0, 5}, {2, -1, 3, 0}, {-1, 3, 0, 2}};
    // Width 5 has padded rows and width 6 has none, so a wrong row length in the file would shift
    // the picture for one of them.
    for (u32 width : {5u, 6u}) {
        for (bool top_down : {false, true}) {
            write_file("img.bmp", encode(pattern_image(width, 6, top_down)));
            for (const Window& win : windows) {
                unsigned w = win.w < 0 ? width : (unsigned)win.w, h = win.h < 0 ? 6 : (unsigned)win.h;
                if (win.x_off + w > width)
                    continue;
                clear_lcd();
                std::string out = console_of([&] { LCD_DrawWindowedImageFromFile(20, 10, "img.bmp", win.w, win.h, win.x_off, win.y_off); });
                EXPECT_EQ(out, top_down ? "DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct\n" : "");
                // The scanned area reaches beyond the largest window, which ends at x = 25 and y =
                // 15, so pixels drawn outside it are caught too.
                for (unsigned y = 0; y < 20; y++) {
                    for (unsigned x = 0; x < 30; x++) {
                        bool inside = !top_down && x >= 20 && x < 20 + w && y >= 10 && y < 10 + h;
                        // Screen (21, 11) in the window at +1+1 is image pixel (2, 2). Testing
                        // inside first matters, because x - 20 and y - 10 wrap for pixels left of
                        // or above the window.
                        bool expected = inside && dark_at(x - 20 + win.x_off, y - 10 + win.y_off);
                        ASSERT_EQ(pixel(x, y), expected) << "width " << width << (top_down ? " top-down" : " bottom-up") << " window "
                                                         << win.w << "x" << win.h << "+" << win.x_off << "+" << win.y_off
                                                         << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// Pixels with bit 15 clear let the background through; the others are
// drawn in their 5-5-5 colour moved to 5-6-5 (so 0x8000 clears a pixel).
// Gaps at row ends, whole transparent rows and a single opaque pixel
// check that every pixel after a gap lands where it belongs.
TEST(LcdImage, TransparentKindKeepsTheBackground)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    // T is transparent, # a set pixel and . a cleared one.
    const char* art[] = {
        "T#.#T#",
        "##TT.#",
        "TTTTTT",
        ".#.TTT",
        "TTTTT#",
        "#.#.#.",
    };
    {
        Bmp b;
        b.width = 6;
        b.height = 6;
        // 5-5-5 colour with bit 15 as alpha; these masks make LCD_ImageIsTransparent answer 1,
        // while the default ones give 0.
        b.masks[0] = 0x7C00;
        b.masks[1] = 0x03E0;
        b.masks[2] = 0x001F;
        b.masks[3] = 0x8000;
        // The sense is the reverse of a plain image: opaque white, 0xFFFF, sets the pixel and
        // opaque black, 0x8000, clears it. T is white with bit 15 clear, so only that bit
        // separates it from #.
        for (const char* row : art)
            for (const char* c = row; *c; c++)
                b.pixels.push_back(*c == 'T' ? 0x7FFF : *c == '#' ? 0xFFFF : 0x8000);
        write_file("img.bmp", encode(b));
        EXPECT_EQ(LCD_ImageIsTransparent("img.bmp"), 1);
        draw_background();
        LCD_DrawImageFromFile(40, 20, "img.bmp");
        for (unsigned y = 0; y < LCD_HEIGHT; y++) {
            for (unsigned x = 0; x < LCD_WIDTH; x++) {
                bool expected = background_at(x, y);
                if (x >= 40 && x < 46 && y >= 20 && y < 26) {
                    char c = art[y - 20][x - 40];
                    if (c != 'T')
                        expected = c == '#';
                }
                ASSERT_EQ(pixel(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

TEST(LcdImage, DimensionsAndKind)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    u16 w = 0, h = 0;
    write_file("odd.bmp", encode(pattern_image(7, 3, false)));
    EXPECT_EQ(LCD_ImageDimensions("odd.bmp", &w, &h), 1);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(LCD_ImageIsTransparent("odd.bmp"), 0);
    // The height is stored as -9 but reported as 9; a top-down file can be measured although the
    // drawing call refuses it.
    write_file("topdown.bmp", encode(pattern_image(4, 9, true)));
    EXPECT_EQ(LCD_ImageDimensions("topdown.bmp", &w, &h), 1);
    EXPECT_EQ(h, 9);

    // The inner EXPECT checks the return value while the outer one checks the message of the same
    // call.
    EXPECT_EQ(console_of([&] { EXPECT_EQ(LCD_ImageDimensions("none.bmp", &w, &h), 0); }),
              "DEBUG: LCD_ImageDimensions: File none.bmp not found\n");
    write_file("short.bmp", {'B', 'M', 0, 0});
    EXPECT_EQ(console_of([&] { EXPECT_EQ(LCD_ImageDimensions("short.bmp", &w, &h), 0); }),
              "DEBUG: LCD_ImageDimensions: Buffer read issue?\n");
    EXPECT_EQ(console_of([&] { EXPECT_EQ(LCD_ImageIsTransparent("short.bmp"), 0); }),
              "DEBUG: LCD_ImageIsTransparent: Buffer read issue?\n");
    // A missing file gives 0 without a message here, unlike in LCD_ImageDimensions.
    EXPECT_EQ(console_of([&] { EXPECT_EQ(LCD_ImageIsTransparent("none.bmp"), 0); }), "");
}

TEST(LcdImage, MissingImageClearsOnlyAPositiveArea)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    draw_background();
    // With no image there is nothing to resolve a width of -1, so no area is cleared.
    EXPECT_EQ(console_of([] { LCD_DrawWindowedImageFromFile(10, 10, "none.bmp", -1, 5, 0, 0); }),
              "DEBUG: LCD_DrawWindowedImageFromFile: Image not found: none.bmp\n");
    EXPECT_TRUE(frame_is_background());
    // A 4x3 area clears x 10 to 13 and y 10 to 12; the loop also looks at the background around
    // it.
    LCD_DrawWindowedImageFromFile(10, 10, "none.bmp", 4, 3, 0, 0);
    for (unsigned y = 8; y < 16; y++)
        for (unsigned x = 8; x < 16; x++)
            EXPECT_EQ(pixel(x, y), (x >= 10 && x < 14 && y >= 10 && y < 13) ? false : background_at(x, y)) << x << "," << y;
}

// Files outside the supported subset, broken headers and windows beyond
// the image print their message and leave the screen alone.
TEST(LcdImage, RejectedFilesLeaveTheScreenUnchanged)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string fmt = "DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct\n";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        s16 w, h;
        u16 x_off, y_off;
        std::string message;
    };
    // Starts from a valid 5x4 image and applies one change before encoding, so a refusal can be
    // traced to that change.
    auto variant = [](auto change) {
        Bmp b = pattern_image(5, 4, false);
        change(b);
        return encode(b);
    };
    auto not_bm = encode(pattern_image(5, 4, false));
    not_bm[0] = 'X';
    auto header_only = encode(pattern_image(5, 4, false));
    // One byte less than the 70-byte header.
    header_only.resize(69);
    // In the bounds messages the second pair is offset plus window size: 2 + 4 = 6 columns exceed
    // 5, and 2 + 3 = 5 rows exceed 4. Rows with an empty message have a header that is accepted
    // but no pixels to draw.
    const Case cases[] = {
        {"not a BMP", not_bm, -1, -1, 0, 0, "DEBUG: LCD_DrawWindowedImageFromFile: Buffer read issue?\n"},
        {"short header", header_only, -1, -1, 0, 0, "DEBUG: LCD_DrawWindowedImageFromFile: Buffer read issue?\n"},
        {"24-bit", variant([](Bmp& b) { b.bpp = 24; b.compression = 0; }), -1, -1, 0, 0, fmt},
        {"1-bit", variant([](Bmp& b) { b.bpp = 1; b.compression = 0; }), -1, -1, 0, 0, fmt},
        {"palette", variant([](Bmp& b) { b.bpp = 8; b.compression = 1; }), -1, -1, 0, 0, fmt},
        {"two planes", variant([](Bmp& b) { b.planes = 2; }), -1, -1, 0, 0, fmt},
        {"compression 2", variant([](Bmp& b) { b.compression = 2; }), -1, -1, 0, 0, fmt},
        {"other masks", variant([](Bmp& b) { b.masks[0] = 0x0F00; }), -1, -1, 0, 0,
         "DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct second check\n"},
        {"window too wide", encode(pattern_image(5, 4, false)), 4, 2, 2, 0, 
         "DEBUG: LCD_DrawWindowedImageFromFile (img.bmp): Dimensions asked for are out of bounds\nsize: (5 x 4) bounds(6 x 2)\n"},
        {"window too high", encode(pattern_image(5, 4, false)), -1, 3, 0, 2,
         "DEBUG: LCD_DrawWindowedImageFromFile (img.bmp): Dimensions asked for are out of bounds\nsize: (5 x 4) bounds(5 x 5)\n"},
        {"empty image", variant([](Bmp& b) { b.width = 0; b.height = 0; b.pixels.clear(); }), -1, -1, 0, 0, ""},
        {"no pixel data", variant([](Bmp& b) { b.pixels.clear(); }), -1, -1, 0, 0, ""},
        {"huge size", variant([](Bmp& b) { b.width = 0xFFFFFFFF; b.height = 0x7FFFFFFF; b.pixels.clear(); }), -1, -1, 0, 0, ""},
        {"huge top-down", variant([](Bmp& b) { b.width = 0x7FFFFFFF; b.height = (s32)0x80000000; b.pixels.clear(); }), 3, 3, 9, 70,
         "DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct\n"},
    };
    for (const Case& c : cases) {
        write_file("img.bmp", c.bytes);
        // Redrawn for every case so that damage done by one file is not blamed on the next.
        draw_background();
        EXPECT_EQ(console_of([&] { LCD_DrawWindowedImageFromFile(3, 3, "img.bmp", c.w, c.h, c.x_off, c.y_off); }), c.message) << c.what;
        EXPECT_TRUE(frame_is_background()) << c.what;
    }
}

// A file that ends inside the pixel data draws the rows it holds (from
// the bottom up) and stops.
TEST(LcdImage, TruncatedPixelDataDrawsTheRowsThatArePresent)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    auto bytes = encode(pattern_image(4, 6, false));
    // A row is 4 * 2 = 8 bytes without padding. The two whole rows are image rows 5 and 4, and the
    // 3 bytes left over belong to row 3, which must stay blank.
    bytes.resize(70 + 2 * 8 + 3);  // two whole rows and part of a third
    write_file("img.bmp", bytes);
    clear_lcd();
    LCD_DrawImageFromFile(0, 0, "img.bmp");
    for (unsigned y = 0; y < 8; y++)
        for (unsigned x = 0; x < 6; x++)
            EXPECT_EQ(pixel(x, y), x < 4 && y >= 4 && y < 6 && dark_at(x, y)) << x << "," << y;
}

// Wider than the 480-pixel row buffer: the row is read in pieces.
TEST(LcdImage, RowsWiderThanTheBufferAreDrawnInPieces)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    write_file("wide.bmp", encode(pattern_image(1001, 3, false)));
    clear_lcd();
    // Shows image rows 1 and 2. Only 128 of the 1001 columns fit on the screen, but the position
    // in the file must still advance by whole rows of 2004 bytes, padding included.
    LCD_DrawWindowedImageFromFile(0, 0, "wide.bmp", -1, 2, 0, 1);
    for (unsigned y = 0; y < 3; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            ASSERT_EQ(pixel(x, y), y < 2 && dark_at(x, y + 1)) << x << "," << y;
    clear_lcd();
    // The window spans columns 400 to 999, of which 400 to 527 are visible, so the check runs
    // across column 480.
    LCD_DrawWindowedImageFromFile(0, 0, "wide.bmp", 600, 1, 400, 0);
    for (unsigned x = 0; x < LCD_WIDTH; x++)
        ASSERT_EQ(pixel(x, 0), dark_at(x + 400, 0)) << x;
}

// The pictures of the file system have the sizes their pages expect and
// draw without a complaint.
TEST(LcdImage, FileSystemImagesFrame)
{
    FileSystemDir fs;
    ASSERT_TRUE(fs.ok());
    // Neither variable is initialised, so a failed size query has to stop the test before they are
    // read.
    u16 w, h;
    ASSERT_EQ(LCD_ImageDimensions("media/splash.bmp", &w, &h), 1);
    EXPECT_LE(w, 126);
    EXPECT_LT(h, 61 - 10);
    ASSERT_EQ(LCD_ImageDimensions("media/noicon.bmp", &w, &h), 1);
    EXPECT_EQ(w, 52);
    EXPECT_EQ(h, 36);
    ASSERT_EQ(LCD_ImageDimensions("media/toggle0.bmp", &w, &h), 1);
    // The picture is used in cells 8 pixels wide, and the last draw below picks the one at column
    // 8 * 6 = 48.
    EXPECT_EQ(w % 8, 0);
    EXPECT_EQ(h, 11);
    clear_lcd();
    std::string out = console_of([] {
        LCD_DrawImageFromFile(4, 0, "media/splash.bmp");
        // Only the top 26 of the 36 rows are drawn, so the picture ends exactly at the bottom
        // edge: 38 + 26 = 64.
        LCD_DrawWindowedImageFromFile(0, 38, "media/noicon.bmp", 52, 26, 0, 0);
        LCD_DrawWindowedImageFromFile(56, 40, "media/toggle0.bmp", 64, 11, 0, 0);
        LCD_DrawWindowedImageFromFile(56, 52, "media/toggle0.bmp", 8, 11, 8 * 6, 0);
    });
    EXPECT_EQ(out, "");
    expect_frame("filesystem_images");
}
