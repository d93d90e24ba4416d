/*
 * Feeds theme texts to CONFIG_ReadDisplay through media/config.ini and checks what lands in the
 * globals Display and FontNames, along with the return value and the console output. Those globals
 * and the selected LCD font outlive a test, so the font state is cleared before each read. The
 * first tests write their own small themes inside a FixtureDir. The last two read the theme of a
 * FileSystemDir and also select its fonts, to check that they load and that fixed texts stay
 * within their widths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/display.h"
#include "screen/frame.h"
#include "screen/lcd_string.h"

using namespace screen_test;

namespace {

// Font numbers come from the order in which names first enter FontNames, so names left by an
// earlier read would shift the numbers the next test expects. Font 0 is selected first, so no
// numbered font stays current once its name is gone.
void reset_fonts()
{
    LCD_SetFont(0);
    memset(FontNames, 0, sizeof(FontNames));
}

void write_theme(const std::string& text)
{
    write_file("media/config.ini", std::vector<unsigned char>(text.begin(), text.end()));
}

// Needs a live FixtureDir in the caller, since it writes the theme file before parsing it. Console
// output is captured even when the caller passes no string, in which case it is dropped.
u8 read_theme(const std::string& text, std::string* console = nullptr)
{
    write_theme(text);
    reset_fonts();
    u8 result = 0;
    std::string out = console_of([&] { result = CONFIG_ReadDisplay(); });
    if (console)
        *console = out;
    return result;
}

// The expected state before any key is applied: zero everywhere except font 7 in white for
// THEME_DEFAULT. The memset also clears padding, which the whole-struct memcmp in the missing-file
// test depends on.
struct display_settings defaults()
{
    struct display_settings d;
    memset(&d, 0, sizeof(d));
    d.font[THEME_DEFAULT].font = 7;
    d.font[THEME_DEFAULT].font_color = 0xFFFF;
    return d;
}

}  // namespace

TEST(DisplayTheme, MissingFileLeavesTheDefaults)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    // A nonzero fill proves that the reader resets Display itself even when there is no file to
    // parse.
    memset(&Display, 0x5A, sizeof(Display));
    reset_fonts();
    EXPECT_EQ(CONFIG_ReadDisplay(), 255);  // -1 cut to 8 bits
    struct display_settings d = defaults();
    EXPECT_EQ(memcmp(&Display, &d, sizeof(d)), 0);
}

// One file setting every key the theme knows.
TEST(DisplayTheme, EveryKey)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    std::string console;
    // Section and key names vary in case and in the separator after "font" on purpose; all forms
    // must be accepted. "Sharp" and "sharp" must share one font number, and the unknown box_type
    // must leave the earlier squarebox in place.
    u8 result = read_theme(
        "[general]\n"
        "header_height=12\nheader_widget_height=13\nline_height=10\nline_space=9\nbat_icon=1\nheader_time=1\n"
        "[font-title]\nfont=Sharp\nfont_color=FF0000\nbg_color=00FF00\noutline_color=0000FF\nbox_type=center\n"
        "[FONT.bigboxneg]\nFont=Chunky\nbox_type=Inverted\nshadow=1\n"
        "[font_button]\nfont=sharp\nbox_type=squarebox\nbox_type=nonsense\n"
        "[select]\nwidth=2\ncolor=FFFFFF\n"
        "[keyboard]\nfont=Keys\nbg_color=000008\nfg_key1=000010\nbg_key1=000018\nfg_key2=000020\nbg_key2=000028\n"
        "fg_key3=000030\nbg_key3=000038\n"
        "[listbox]\nfont=chunky\nbg_color=000040\nfg_color=000048\nbg_select=000050\nfg_select=000058\n"
        "[scrollbar]\nbg_color=000060\nfg_color=000068\n"
        "[xygraph]\nbg_color=000800\nfg_color=001000\naxis_color=001800\ngrid_color=002000\npoint_color=002800\n"
        "outline_color=003000\n"
        "[bargraph]\ntransparent=1\nfg_color=080000\nbg_color=100000\noutline_color=180000\nwhatever=1\n"
        "[trim]\ntransparent=1\nbg_color=200000\nfg_color_pos=280000\nfg_color_neg=300000\nfg_color_zero=380000\n"
        "outline_color=400000\n",
        &console);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(console, "");

    // Colours are packed as 5-6-5 bits, so the inputs are chosen to give small distinct values:
    // 000040 is blue 64 >> 3 = 8, 001800 is green 24 >> 2 = 6, shifted left by 5, and 200000 is
    // red 32 >> 3 = 4, shifted left by 11.
    struct display_settings d = defaults();
    d.metrics = {12, 13, 10, 9};
    d.font[THEME_TITLE] = {1, 0xF800, 0x07E0, 0x001F, LABEL_CENTER};
    d.font[THEME_BIGBOXNEG].font = 2;
    d.font[THEME_BIGBOXNEG].style = LABEL_INVERTED;
    d.font[THEME_BUTTON].font = 1;
    d.font[THEME_BUTTON].style = LABEL_SQUAREBOX;
    d.select_width = 2;
    d.select_color = 0xFFFF;
    d.keyboard = {3, 1, 2, 3, 4, 5, 6, 7};
    d.listbox = {2, 8, 9, 10, 11, 0, 0};
    d.scrollbar = {12, 13};
    // Follows the field order of the struct, not the order of the keys in the text: the grid
    // colour (8) stands before the axis colour (6).
    d.xygraph = {2 << 5, 4 << 5, 8 << 5, 6 << 5, 10 << 5, 12 << 5};
    // The single fg_color key of [bargraph] fills the three middle fields alike.
    d.bargraph = {2 << 11, 1 << 11, 1 << 11, 1 << 11, 3 << 11};
    d.trim = {4 << 11, 5 << 11, 6 << 11, 7 << 11, 8 << 11};
    d.flags = (enum DispFlags)(SHOW_BAT_ICON | BAR_TRANSPARENT | TRIM_TRANSPARENT);
    EXPECT_EQ(memcmp(&Display.metrics, &d.metrics, sizeof(d.metrics)), 0);
    // Compared field by field, so a mismatch names the style and padding bytes cannot matter.
    for (int i = 0; i < NUM_THEME_FONTS; i++) {
        EXPECT_EQ(Display.font[i].font, d.font[i].font) << "style " << i;
        EXPECT_EQ(Display.font[i].font_color, d.font[i].font_color) << "style " << i;
        EXPECT_EQ(Display.font[i].fill_color, d.font[i].fill_color) << "style " << i;
        EXPECT_EQ(Display.font[i].outline_color, d.font[i].outline_color) << "style " << i;
        EXPECT_EQ(Display.font[i].style, d.font[i].style) << "style " << i;
    }
    EXPECT_EQ(memcmp(&Display.keyboard, &d.keyboard, sizeof(d.keyboard)), 0);
    EXPECT_EQ(memcmp(&Display.listbox, &d.listbox, sizeof(d.listbox)), 0);
    EXPECT_EQ(memcmp(&Display.scrollbar, &d.scrollbar, sizeof(d.scrollbar)), 0);
    EXPECT_EQ(memcmp(&Display.xygraph, &d.xygraph, sizeof(d.xygraph)), 0);
    EXPECT_EQ(memcmp(&Display.bargraph, &d.bargraph, sizeof(d.bargraph)), 0);
    EXPECT_EQ(memcmp(&Display.trim, &d.trim, sizeof(d.trim)), 0);
    EXPECT_EQ(Display.select_width, 2);
    EXPECT_EQ(Display.select_color, 0xFFFF);
    EXPECT_EQ(Display.flags, d.flags);
    // Numbered in the order of first mention.
    EXPECT_STREQ(FontNames[0], "Sharp");
    EXPECT_STREQ(FontNames[1], "Chunky");
    EXPECT_STREQ(FontNames[2], "Keys");
    EXPECT_EQ(FontNames[3][0], '\0');
}

// Lines no rule takes are reported and skipped; only unknown style names
// count as errors in the parse result.
TEST(DisplayTheme, BadLinesAreReported)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    std::string console;
    u8 result = read_theme(
        "[general]\nline_height=8\nline_widht=3\n"
        "[font]\nfont=regular\n"
        "[fontx]\nfont=regular\n"
        "[font-nosuch]\nfont=regular\n"
        "[font-nosuch2]\nfont=regular\n"
        "[listbox]\nbg_bar=FFFFFF\n"
        "[xygraphs]\nbg_color=FFFFFF\n"
        "[colours]\nred=1\n",
        &console);
    EXPECT_EQ(result, 9);
    EXPECT_EQ(console,
              "Could not handle [general] line_widht=3\n"
              "Could not handle [font] font=regular\n"
              "Could not handle [fontx] font=regular\n"
              "Couldn't parse font: font-nosuch\n"
              "Couldn't parse font: font-nosuch2\n"
              "Could not handle [listbox] bg_bar=FFFFFF\n"
              "Could not handle [xygraphs] bg_color=FFFFFF\n"
              "Could not handle [colours] red=1\n");
    EXPECT_EQ(Display.metrics.line_height, 8);
    EXPECT_EQ(Display.listbox.bg_bar, 0);
    EXPECT_EQ(Display.xygraph.bg_color, 0);
    // A font named under a rejected section must not take up a number.
    EXPECT_EQ(FontNames[0][0], '\0');
}

TEST(DisplayTheme, ColoursAndFlags)
{
    FixtureDir dir;
    ASSERT_TRUE(dir.ok());
    // 808080 becomes 16, 32, 16 in the three channels, or 0x8410. 070307 lies just below the first
    // step of each channel, so it truncates to black. Text that is not hex reads as 0.
    const std::pair<const char*, u16> colours[] = {
        {"FFFFFF", 0xFFFF}, {"000000", 0}, {"FF0000", 0xF800}, {"00FF00", 0x07E0}, {"0000ff", 0x001F},
        {"0x808080", 0x8410}, {"070307", 0}, {"zz", 0},
    };
    for (auto [text, expected] : colours) {
        read_theme(std::string("[select]\ncolor=") + text + "\n");
        EXPECT_EQ(Display.select_color, expected) << text;
    }
    // Clearing one flag must leave the others alone: the trim and battery flags are set and
    // cleared again, while the bar graph's stays.
    read_theme("[trim]\ntransparent=1\n[bargraph]\ntransparent=1\n[trim]\ntransparent=0\n[general]\nbat_icon=1\nbat_icon=0\n");
    EXPECT_EQ(Display.flags, BAR_TRANSPARENT);
    read_theme("[general]\nheader_height=300\n");  // cut to the u8 field
    EXPECT_EQ(Display.metrics.header_height, 300 & 0xFF);
}

// The theme of the file system reads without a complaint, gives every
// style a font, and every font it names exists.
TEST(DisplayTheme, FileSystemTheme)
{
    FileSystemDir fs;
    ASSERT_TRUE(fs.ok());
    reset_fonts();
    std::string console = console_of([] { EXPECT_EQ(CONFIG_ReadDisplay(), 0); });
    EXPECT_EQ(console, "");
    // Font numbers start at 1, with 0 meaning no font, hence the -1 for the index into FontNames.
    EXPECT_STREQ(FontNames[Display.font[THEME_DEFAULT].font - 1], "medium");
    for (int i = 0; i < NUM_THEME_FONTS; i++) {
        u8 font = Display.font[i].font;
        ASSERT_GE(font, 1) << "style " << i;
        // A font that loads prints nothing and becomes the current one; both are checked.
        console = console_of([&] { LCD_SetFont(font); });
        EXPECT_EQ(console, "") << "style " << i;
        EXPECT_EQ(LCD_GetFont(), font) << "style " << i;
        EXPECT_NE(Display.font[i].font_color | Display.font[i].fill_color, 0) << "style " << i << " would be invisible";
    }
    EXPECT_NE(Display.keyboard.font, 0);
    EXPECT_NE(Display.listbox.font, 0);
    EXPECT_GE(Display.metrics.line_height, 8);
    // Keeps this theme's fonts from carrying over into later tests.
    reset_fonts();
}

// Texts the pages show in fixed boxes must fit them in the shipped theme.
TEST(DisplayTheme, KeyTextsFitTheirBoxes)
{
    FileSystemDir fs;
    ASSERT_TRUE(fs.ok());
    reset_fonts();
    ASSERT_EQ(CONFIG_ReadDisplay(), 0);
    // Each limit is the width in pixels available to the text in that style.
    const struct {
        enum ThemeFont style;
        const char* text;
        u16 max_width;
    } cases[] = {
        {THEME_DEFAULT, "Prealert intvl", 83},
        {THEME_MICRO, " 5.10V", 26},
        {THEME_SMALLBOX, "01:02:03", 48},
    };
    for (const auto& c : cases) {
        LCD_SetFont(Display.font[c.style].font);
        u16 w = 0, h = 0;
        LCD_GetStringDimensions((const u8*)c.text, &w, &h);
        EXPECT_LE(w, c.max_width) << "\"" << c.text << "\" in style " << c.style;
        // Without this, a font that measures nothing would pass the upper limit with a width of 0.
        EXPECT_GT(w, 0) << c.text;
    }
    reset_fonts();
}
