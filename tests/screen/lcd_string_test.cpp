#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/frame.h"
#include "screen/lcd_gfx.h"
#include "screen/lcd_string.h"

using namespace screen_test;

namespace {

void reset_fonts()
{
    LCD_SetFont(0);
    memset(FontNames, 0, sizeof(FontNames));
    LCD_SetFontColor(0xFFFF);
}

struct Font {
    u8 height = 7;
    std::vector<std::pair<u16, u16>> ranges;
    std::vector<std::vector<u8>> glyphs;  // in offset-table order
};

std::vector<unsigned char> encode(const Font& f)
{
    std::vector<unsigned char> out{f.height};
    auto u16le = [&](unsigned v) {
        out.push_back(v & 0xFF);
        out.push_back(v >> 8);
    };
    for (auto [first, last] : f.ranges) {
        u16le(first);
        u16le(last);
    }
    u16le(0);
    u16le(0);
    unsigned offset = (unsigned)(out.size() + 3 * (f.glyphs.size() + 1));
    auto u24le = [&](unsigned v) {
        for (int i = 0; i < 3; i++)
            out.push_back((v >> (8 * i)) & 0xFF);
    };
    for (const auto& g : f.glyphs) {
        u24le(offset);
        offset += (unsigned)g.size();
    }
    u24le(offset);
    for (const auto& g : f.glyphs)
        out.insert(out.end(), g.begin(), g.end());
    return out;
}

// Font "fix", 7 rows: 'A' a 5-column box outline, 'B' two full columns,
// 'C' one dot at the top, '1' a single column with rows 0 and 6 set, and
// 0xE9 (e acute) a 2-column glyph.
Font fixture_font()
{
    Font f;
    f.ranges = {{'A', 'C'}, {'1', '1'}, {0xE9, 0xE9}};
    f.glyphs = {{0x7F, 0x41, 0x41, 0x41, 0x7F}, {0x7F, 0x7F}, {0x01}, {0x41}, {0x55, 0x2A}};
    return f;
}

void use_font(const Font& f, const char* name = "fix")
{
    write_file(std::string("media/") + name + ".fon", encode(f));
    reset_fonts();
    u8 idx = FONT_GetFromString(name);
    ASSERT_EQ(LCD_SetFont(idx), 0);
    ASSERT_EQ(LCD_GetFont(), idx);
}

u16 width_of(const char* s)
{
    u16 w, h;
    LCD_GetStringDimensions((const u8*)s, &w, &h);
    return w;
}

// Every set pixel in the rectangle equals the glyph column bits.
void expect_glyph_at(unsigned x, unsigned y, const std::vector<u8>& columns, unsigned height)
{
    unsigned b = (height - 1) / 8 + 1;
    for (unsigned col = 0; col < columns.size() / b; col++)
        for (unsigned row = 0; row < height; row++)
            EXPECT_EQ(pixel(x + col, y + row), (columns[col * b + row / 8] >> (row % 8)) & 1) << "column " << col << " row " << row;
}

}  // namespace

TEST(FontNames, NumbersAreGivenInOrderAndFoundIgnoringCase)
{
    reset_fonts();
    EXPECT_EQ(FONT_GetFromString("Regular"), 1);
    EXPECT_EQ(FONT_GetFromString("REGULAR"), 1);
    EXPECT_EQ(FONT_GetFromString("big"), 2);
    // Stored cut to 8 characters, so the long name never matches again.
    EXPECT_EQ(FONT_GetFromString("abcdefghijkl"), 3);
    EXPECT_STREQ(FontNames[2], "abcdefgh");
    EXPECT_EQ(FONT_GetFromString("abcdefghijkl"), 4);
    EXPECT_EQ(FONT_GetFromString("abcdefgh"), 3);
    for (int i = 5; i <= 10; i++)
        EXPECT_EQ(FONT_GetFromString(("f" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(console_of([] { EXPECT_EQ(FONT_GetFromString("eleventh"), 0); }), "Unknown font: eleventh\n");
    EXPECT_EQ(FONT_GetFromString("BIG"), 2);
}

// A theme file names fonts that become paths below media/; a name that
// could leave that folder is refused and takes no slot.
TEST(FontNames, NamesThatLeaveTheFontFolderAreRefused)
{
    reset_fonts();
    for (const char* name : {"../tx", "sub/big", "/etc/x", "..", "a..b"})
        EXPECT_EQ(console_of([&] { EXPECT_EQ(FONT_GetFromString(name), 0) << name; }),
                  std::string("Unknown font: ") + name + "\n");
    EXPECT_EQ(FONT_GetFromString("regular"), 1);
}

// Widths are glyph bytes / column bytes: 1 byte per column up to 8 rows,
// 2 bytes up to 16. A code outside every range takes the first glyph.
TEST(FontText, WidthsFollowTheColumnSize)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    use_font(fixture_font());
    u16 w, h;
    const std::pair<u32, u16> widths[] = {{'A', 5}, {'B', 2}, {'C', 1}, {'1', 1}, {0xE9, 2}, {'Z', 5}, {0x2603, 5}};
    for (auto [c, expected] : widths) {
        LCD_GetCharDimensions(c, &w, &h);
        EXPECT_EQ(w, expected) << c;
        EXPECT_EQ(h, 7);
    }

    Font tall;
    tall.height = 12;
    tall.ranges = {{'x', 'x'}};
    tall.glyphs = {{0x01, 0x08, 0xFF, 0x0F, 0, 0, 0x80, 0x04, 0x55, 0x00}};
    use_font(tall, "tall");
    LCD_GetCharDimensions('x', &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 12);
    clear_lcd();
    LCD_PrintCharXY(30, 40, 'x');
    expect_glyph_at(30, 40, tall.glyphs[0], 12);
    EXPECT_EQ(count_set_pixels(), 1 + 1 + 12 + 0 + 1 + 1 + 4);
    reset_fonts();
}

// Glyphs draw only their set pixels; the background shows through.
TEST(FontText, GlyphsAreTransparentAndUnknownCodesUseTheFirstGlyph)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f = fixture_font();
    use_font(f);
    clear_lcd();
    LCD_FillRect(11, 11, 3, 3, 0xFFFF);
    LCD_PrintCharXY(10, 10, 'A');
    EXPECT_TRUE(pixel(12, 12));  // inside the box outline, untouched
    LCD_FillRect(11, 11, 3, 3, 0);
    expect_glyph_at(10, 10, f.glyphs[0], 7);
    clear_lcd();
    LCD_PrintCharXY(40, 5, 'q');
    expect_glyph_at(40, 5, f.glyphs[0], 7);
    // Colour 0 clears instead.
    LCD_FillRect(60, 5, 10, 10, 0xFFFF);
    LCD_SetFontColor(0);
    LCD_PrintCharXY(60, 5, 'B');
    EXPECT_FALSE(pixel(60, 5));
    EXPECT_FALSE(pixel(61, 11));
    EXPECT_TRUE(pixel(62, 5));
    reset_fonts();
}

TEST(FontText, PrintingAdvancesAndLineFeedsReturnToTheMargin)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f = fixture_font();
    use_font(f);
    clear_lcd();
    LCD_PrintStringXY(10, 20, "AB\nCA");
    expect_glyph_at(10, 20, f.glyphs[0], 7);
    expect_glyph_at(16, 20, f.glyphs[1], 7);  // 'A' is 5 wide plus 1 of space
    expect_glyph_at(10, 28, f.glyphs[2], 7);  // next line at y + H + 1
    expect_glyph_at(12, 28, f.glyphs[0], 7);
    EXPECT_EQ(count_set_pixels(), 20 + 14 + 1 + 20);

    // The cursor carries on from where the last string ended.
    LCD_PrintString("C");
    EXPECT_TRUE(pixel(18, 28));

    struct Case {
        const char* text;
        u16 w, h;
    };
    const Case cases[] = {{"", 0, 7}, {"A", 6, 7}, {"AB", 9, 7}, {"AB\nCCCC", 9, 15}, {"C\nAA\n", 12, 23}, {"\n", 0, 15}};
    for (const Case& c : cases) {
        u16 w, h;
        LCD_GetStringDimensions((const u8*)c.text, &w, &h);
        EXPECT_EQ(w, c.w) << '"' << c.text << '"';
        EXPECT_EQ(h, c.h) << '"' << c.text << '"';
    }
    reset_fonts();
}

// UTF-8 sequences become one character each; a sequence cut off by the
// end of the string ends it, and a byte that cannot start one is skipped.
TEST(FontText, Utf8Text)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f = fixture_font();
    use_font(f);
    EXPECT_EQ(width_of("\xC3\xA9"), 3);
    EXPECT_EQ(width_of("A\xC3\xA9" "C"), 6 + 3 + 2);
    EXPECT_EQ(width_of("A\xC3"), 6);
    EXPECT_EQ(width_of("A\xE2\x98"), 6);
    EXPECT_EQ(width_of("\x80" "C"), 2);
    clear_lcd();
    LCD_PrintStringXY(0, 0, "\xC3\xA9" "C\xC3");
    expect_glyph_at(0, 0, f.glyphs[4], 7);
    EXPECT_TRUE(pixel(3, 0));
    EXPECT_EQ(count_set_pixels(), 4 + 3 + 1);
    reset_fonts();
}

TEST(FontText, OversizedAndEmptyGlyphs)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f;
    f.ranges = {{'A', 'B'}};
    f.glyphs = {std::vector<u8>(90, 0x01), {}};
    use_font(f);
    clear_lcd();
    std::string out = console_of([] { LCD_PrintStringXY(0, 0, "A"); });
    EXPECT_EQ(out, "Character '0065' is larger than allowed size\n");
    EXPECT_EQ(count_set_pixels(), 80);  // only the first 80 columns are drawn
    EXPECT_EQ(width_of("A"), 91);       // but the advance counts all 90
    out = console_of([] { LCD_PrintStringXY(0, 10, "BA"); });
    EXPECT_EQ(out, "Could not locate character U-0042\nCharacter '0065' is larger than allowed size\n");
    EXPECT_TRUE(pixel(1, 10));  // B advanced by one pixel only
    EXPECT_FALSE(pixel(0, 10));
    reset_fonts();

    // With 32 bytes per column only two columns fit the glyph buffer.
    f.height = 255;
    f.glyphs = {std::vector<u8>(32 * 3, 0xFF), {}};
    use_font(f);
    clear_lcd();
    out = console_of([] { LCD_PrintCharXY(0, 0, 'A'); });
    EXPECT_EQ(out, "Character '0065' is larger than allowed size\n");
    EXPECT_EQ(count_set_pixels(), 2 * 64);
    reset_fonts();
}

// A font that cannot be opened leaves the previous one current.
TEST(FontText, BrokenFontFilesKeepThePreviousFont)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    auto good = encode(fixture_font());
    std::vector<unsigned char> ranges21{7};
    for (int i = 0; i < 21; i++)
        ranges21.insert(ranges21.end(), {(u8)(0x21 + 2 * i), 0, (u8)(0x21 + 2 * i), 0});
    ranges21.insert(ranges21.end(), {0, 0, 0, 0});
    struct Case {
        const char* what;
        const char* name;
        std::vector<unsigned char> bytes;
        bool write;
        std::string message;
    };
    const Case cases[] = {
        {"missing", "nofont", {}, false, "Couldn't open font file: media/nofont.fon\n"},
        {"empty", "empty", {}, true, "Failed to read height from font\n"},
        {"range table cut", "cut", std::vector<unsigned char>(good.begin(), good.begin() + 7), true,
         "Failed to parse font range table\n"},
        {"21 ranges", "many", ranges21, true, "Failed to parse font range table\n"},
    };
    for (const Case& c : cases) {
        write_file("media/fix.fon", good);
        if (c.write)
            write_file(std::string("media/") + c.name + ".fon", c.bytes);
        reset_fonts();
        u8 fix = FONT_GetFromString("fix");
        u8 bad = FONT_GetFromString(c.name);
        LCD_SetFont(fix);
        std::string out = console_of([&] { EXPECT_EQ(LCD_SetFont(bad), fix) << c.what; });
        EXPECT_EQ(out, c.message) << c.what;
        EXPECT_EQ(LCD_GetFont(), fix) << c.what;
        EXPECT_EQ(width_of("AB"), 9) << c.what;
    }
    reset_fonts();
}

// Offsets pointing past the end of the file draw nothing wrong and read
// nothing outside the glyph buffer.
TEST(FontText, TruncatedGlyphDataIsHarmless)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f = fixture_font();
    auto bytes = encode(f);
    auto cut_glyphs = bytes;
    cut_glyphs.resize(bytes.size() - 6);  // only the glyph of 'A' is left
    write_file("media/cut.fon", cut_glyphs);
    reset_fonts();
    LCD_SetFont(FONT_GetFromString("cut"));
    clear_lcd();
    LCD_PrintStringXY(0, 0, "A");
    expect_glyph_at(0, 0, f.glyphs[0], 7);
    clear_lcd();
    LCD_PrintStringXY(0, 0, "BC\xC3\xA9");
    EXPECT_EQ(count_set_pixels(), 0);

    auto cut_offsets = bytes;
    cut_offsets.resize(1 + 4 * 4 + 3 * 2);  // the entries of 'A' and 'B', not the one ending 'B'
    write_file("media/cutoff.fon", cut_offsets);
    LCD_SetFont(FONT_GetFromString("cutoff"));
    std::string out = console_of([] { LCD_PrintCharXY(0, 0, 'B'); });
    EXPECT_EQ(out, "Could not locate character U-0042\n");
    EXPECT_EQ(width_of("AB"), 5 + 1 + 0 + 1);
    reset_fonts();
}

// Without any font nothing is drawn and nothing measures.
TEST(FontText, NoFontDrawsNothing)
{
    reset_fonts();
    clear_lcd();
    LCD_PrintStringXY(0, 0, "Hello");
    LCD_PrintCharXY(10, 10, 'A');
    u16 w = 1, h = 1;
    LCD_GetStringDimensions((const u8*)"Hello", &w, &h);
    EXPECT_EQ(count_set_pixels(), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// The fonts of the file system: every printable ASCII character in the
// everyday font, then samples of the others.
TEST(FontText, FileSystemFontsFrame)
{
    FileSystemDir fs;
    ASSERT_TRUE(fs.ok());
    reset_fonts();
    u8 regular = FONT_GetFromString("regular");
    u8 bold = FONT_GetFromString("bold");
    u8 big = FONT_GetFromString("big");
    u8 tiny = FONT_GetFromString("tiny");
    clear_lcd();
    std::string ascii;
    for (char c = 32; c < 127; c++)
        ascii += c;
    std::string out = console_of([&] {
        LCD_SetFont(regular);
        LCD_PrintStringXY(0, 0, (ascii.substr(0, 21) + "\n" + ascii.substr(21, 21) + "\n" + ascii.substr(42, 21) + "\n" +
                                 ascii.substr(63, 21) + "\n" + ascii.substr(84))
                                    .c_str());
        LCD_PrintString(" \xC2\xB0 \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9");
        LCD_SetFont(bold);
        LCD_PrintStringXY(0, 40, "Bold 12:34");
        LCD_SetFont(tiny);
        LCD_PrintStringXY(66, 41, "TINY 0123456789");
        LCD_SetFont(big);
        LCD_PrintStringXY(0, 49, "Big 88.8%");
        LCD_SetFont(tiny);
        LCD_PrintStringXY(80, 50, "Ch1 -100%\nThr  50.5V");
    });
    EXPECT_EQ(out, "");
    expect_frame("fonts");
    reset_fonts();
}

// Text running off the right or bottom edge is cut there; nothing wraps
// onto the other side of the screen.
TEST(FontText, TextIsClippedAtTheScreenEdges)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    Font f = fixture_font();
    use_font(f);
    clear_lcd();
    LCD_PrintStringXY(125, 60, "AA");
    for (unsigned y = 0; y < LCD_HEIGHT; y++)
        for (unsigned x = 0; x < LCD_WIDTH; x++)
            ASSERT_EQ(pixel(x, y), x >= 125 && y >= 60 && (x == 125 || y == 60)) << x << "," << y;
    reset_fonts();
}
