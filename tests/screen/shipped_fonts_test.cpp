// The fonts of the generated file system: each opens cleanly, measures
// text as its design says, and shows its whole glyph set in a golden
// frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/frame.h"
#include "screen/lcd_string.h"

using namespace screen_test;
namespace fs = std::filesystem;

namespace {

void reset_fonts()
{
    LCD_SetFont(0);
    memset(FontNames, 0, sizeof(FontNames));
    LCD_SetFontColor(0xFFFF);
}

u8 open_font(const char* name)
{
    u8 idx = FONT_GetFromString(name);
    LCD_SetFont(idx);
    return idx;
}

u16 width_of(const std::string& s)
{
    u16 w = 0, h = 0;
    LCD_GetStringDimensions((const u8*)s.c_str(), &w, &h);
    return w;
}

// Prints `text` from (0, y) with a line feed before any character that
// would run off the screen; returns the y below the last line.
unsigned print_wrapped(unsigned y, const std::vector<std::string>& glyphs)
{
    u16 w, h;
    LCD_GetCharDimensions(' ', &w, &h);
    std::string out, line;
    unsigned lines = 1;
    for (const std::string& g : glyphs) {
        if (width_of(line + g) > LCD_WIDTH) {
            out += line + "\n";
            line.clear();
            lines++;
        }
        line += g;
    }
    LCD_PrintStringXY(0, y, (out + line).c_str());
    return y + lines * (h + 1);
}

// The printable ASCII characters from `first` to `last`, then the degree
// sign if asked for, each as its UTF-8 text.
std::vector<std::string> glyph_set(char first, char last, bool degree)
{
    std::vector<std::string> set;
    for (char c = first; c <= last; c++)
        set.push_back(std::string(1, c));
    if (degree)
        set.push_back("\xC2\xB0");
    return set;
}

}  // namespace

// Every font file opens without a complaint, has the height its text
// styles are laid out for and holds every printable ASCII character and
// the degree sign as a glyph of its own (a missing one would fall back to
// the first glyph, the space, and read as a gap).
TEST(ShippedFonts, EveryFontOpensWithItsHeightAndFullCharacterSet)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    const struct {
        const char* name;
        u16 height;
    } fonts[] = {{"regular", 7}, {"bold", 7}, {"big", 14}, {"tiny", 5}, {"small", 6}, {"medium", 8}, {"large", 12}};
    size_t shipped = 0;
    for (const auto& entry : fs::directory_iterator("media"))
        shipped += entry.path().extension() == ".fon";
    EXPECT_EQ(shipped, std::size(fonts)) << "a font file without a row here";

    for (const auto& f : fonts) {
        reset_fonts();
        std::string console = console_of([&] { EXPECT_NE(open_font(f.name), 0); });
        EXPECT_EQ(console, "") << f.name;
        ASSERT_NE(LCD_GetFont(), 0) << f.name;
        u16 space_w, h;
        LCD_GetCharDimensions(' ', &space_w, &h);
        EXPECT_EQ(h, f.height) << f.name;
        for (const std::string& g : glyph_set('!', '~', true)) {
            u16 w = 0;
            console = console_of([&] { LCD_GetStringDimensions((const u8*)g.c_str(), &w, &h); });
            EXPECT_EQ(console, "") << f.name << " '" << g << "'";
            EXPECT_GT(w, 1) << f.name << " '" << g << "' has no glyph";
            // The space glyph is blank, so a real glyph differs from it
            // whenever it draws anything.
            clear_lcd();
            LCD_PrintStringXY(0, 0, g.c_str());
            EXPECT_GT(count_set_pixels(), 0) << f.name << " '" << g << "' draws nothing";
        }
    }
    reset_fonts();
}

// Widths of typical read-outs in the new fonts: a glyph that grew or
// shrank by a column, or lost its one-column gap, changes these.
TEST(ShippedFonts, TextMeasuresAsDesigned)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    const struct {
        const char* font;
        const char* text;
        u16 width, height;
    } cases[] = {
        // small: 3-column capitals and digits, M and W 5, N 4.
        {"small", "0123456789", 40, 6},
        {"small", "MIN", 6 + 4 + 5, 6},
        {"small", "Ch1 -100%", 4 * 8 + 3, 6},  // the space is 2 columns
        {"small", "Thr\nRud", 12, 13},
        // medium: the everyday font's widths with a row for descenders.
        {"medium", "0123456789", 9 * 6 + 4, 8},  // a narrow 1
        {"medium", "Timer1", 6 + 2 + 6 + 6 + 6 + 4, 8},
        {"medium", "gypq", 24, 8},
        // large: every digit 7 columns, so values keep their width.
        {"large", "00:00", 8 * 4 + 3, 12},
        {"large", "11:11", 8 * 4 + 3, 12},
        {"large", "-100%", 7 + 8 * 3 + 9, 12},
        {"large", "12.6V", 8 * 2 + 3 + 8 + 9, 12},
        {"large", "25\xC2\xB0", 8 * 2 + 6, 12},
    };
    for (const auto& c : cases) {
        reset_fonts();
        ASSERT_NE(open_font(c.font), 0);
        u16 w = 0, h = 0;
        LCD_GetStringDimensions((const u8*)c.text, &w, &h);
        EXPECT_EQ(w, c.width) << c.font << " \"" << c.text << "\"";
        EXPECT_EQ(h, c.height) << c.font << " \"" << c.text << "\"";
    }
    reset_fonts();
}

// Big-box values in the large font fit the 48 x 14 box of the main page.
TEST(ShippedFonts, LargeValuesFitABigBox)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    reset_fonts();
    ASSERT_NE(open_font("large"), 0);
    for (const char* text : {"-00:59", "59:59", "-100%", "12.60V", "-25\xC2\xB0"}) {
        u16 w = 0, h = 0;
        LCD_GetStringDimensions((const u8*)text, &w, &h);
        EXPECT_LE(w, 48 - 2) << text;
        EXPECT_LE(h, 14 - 2) << text;
    }
    reset_fonts();
}

// Each new font's full glyph set, wrapped at the screen edge; the large
// font takes two frames.
TEST(ShippedFonts, GlyphSetFrames)
{
    FileSystemDir dir;
    ASSERT_TRUE(dir.ok());
    const struct {
        const char* frame;
        const char* font;
        char first, last;
        bool degree;
        const char* sample;  // a line under the sheet showing the font in use
    } sheets[] = {
        {"font_small", "small", ' ', '~', true, "Thr 25\xC2\xB0 gyp 12:34"},
        {"font_medium", "medium", ' ', '~', true, "Thr 25\xC2\xB0 gyp 12:34"},
        {"font_large_1", "large", ' ', 'S', false, nullptr},
        {"font_large_2", "large", 'T', '~', true, "-0:59 25\xC2\xB0"},
    };
    for (const auto& s : sheets) {
        reset_fonts();
        ASSERT_NE(open_font(s.font), 0);
        clear_lcd();
        std::string console;
        unsigned bottom = 0;
        console = console_of([&] { bottom = print_wrapped(0, glyph_set(s.first, s.last, s.degree)); });
        EXPECT_EQ(console, "") << s.frame;
        EXPECT_LE(bottom, LCD_HEIGHT + 1) << s.frame << " runs off the screen";
        if (s.sample)
            LCD_PrintStringXY(0, bottom + 1, s.sample);
        expect_frame(s.frame);
    }
    reset_fonts();
}
