// Bitmap-font text. A font file is: height byte, range table of (first,
// last) u16 pairs ending with (0, 0), a table of 24-bit glyph offsets (one
// per character plus one end entry), then the glyphs, column by column,
// (height - 1) / 8 + 1 bytes per column, bit 0 of a column's first byte
// being its top row. Everything read from the file is bounds-checked: a
// broken font draws wrong glyphs at worst, never outside its buffers.
#include "screen/lcd_string.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "target.h"
#include "misc.h"

#define GLYPH_BUFFER_SIZE 80
#define RANGE_TABLE_SIZE 42  // 20 ranges and the end pair

struct font_state {
    u8 idx;    // open font number, 0: none
    FILE* fh;  // unbuffered: every glyph is a seek and one read
    u8 font[GLYPH_BUFFER_SIZE];
    u8 height;
    u16 range[RANGE_TABLE_SIZE];
};

static struct {
    struct font_state font;
    unsigned x_start;
    unsigned x;
    unsigned y;
    u16 color;
} cur_str;

char FontNames[NUM_FONTS][FONT_NAME_LEN + 1];

static unsigned column_bytes(void) { return (cur_str.font.height - 1) / 8 + 1; }

u8 FONT_GetFromString(const char* value)
{
    // The name becomes part of a path below media/: it must not leave it.
    if (strchr(value, '/') || strstr(value, "..")) {
        tfp_printf("Unknown font: %s\n", value);
        return 0;
    }
    for (unsigned i = 0; i < NUM_FONTS; i++) {
        if (FontNames[i][0] == '\0') {
            size_t len = strlen(value);
            if (len > FONT_NAME_LEN)
                len = FONT_NAME_LEN;
            memcpy(FontNames[i], value, len);
            FontNames[i][len] = '\0';
            return (u8)(i + 1);
        }
        if (strcasecmp(FontNames[i], value) == 0)
            return (u8)(i + 1);
    }
    tfp_printf("Unknown font: %s\n", value);
    return 0;
}

static void close_font(void)
{
    if (cur_str.font.fh)
        fclose(cur_str.font.fh);
    cur_str.font.fh = nullptr;
    cur_str.font.idx = 0;
}

static u8 open_font(unsigned idx)
{
    close_font();
    if (idx == 0)
        return 1;
    if (idx > NUM_FONTS)
        return 0;
    char path[sizeof("media/.fon") + FONT_NAME_LEN];
    snprintf(path, sizeof(path), "media/%s.fon", FontNames[idx - 1]);
    FILE* fh = fopen(path, "rb");
    if (!fh) {
        tfp_printf("Couldn't open font file: %s\n", path);
        return 0;
    }
    setvbuf(fh, nullptr, _IONBF, 0);
    if (fread(&cur_str.font.height, 1, 1, fh) != 1) {
        tfp_printf("Failed to read height from font\n");
        fclose(fh);
        return 0;
    }
    // More ranges than the table holds count as a broken range table.
    for (unsigned i = 0;; i += 2) {
        u8 entry[4];
        if (i + 2 > RANGE_TABLE_SIZE || fread(entry, 1, 4, fh) != 4) {
            tfp_printf("Failed to parse font range table\n");
            fclose(fh);
            return 0;
        }
        cur_str.font.range[i] = (u16)(entry[0] | (entry[1] << 8));
        cur_str.font.range[i + 1] = (u16)(entry[2] | (entry[3] << 8));
        if (cur_str.font.range[i] == 0 && cur_str.font.range[i + 1] == 0)
            break;
    }
    cur_str.font.fh = fh;
    cur_str.font.idx = (u8)idx;
    return 1;
}

// Reads the offsets of c's glyph: its first byte and the byte after it.
// A character outside every range takes the font's first glyph. Returns 0
// when the offset table cannot be read.
static int get_char_range(u32 c, u32* begin, u32* end)
{
    const u16* range = cur_str.font.range;
    u32 ranges = 0;
    while (range[2 * ranges] || range[2 * ranges + 1])
        ranges++;
    u32 index = 0;  // characters before c in the offset table
    u32 before = 0;
    for (u32 r = 0; r < ranges; r++) {
        u32 first = range[2 * r], last = range[2 * r + 1];
        if (c >= first && c <= last) {
            index = before + (c - first);
            break;
        }
        if (last >= first)
            before += last - first + 1;
    }
    u8 entry[6];
    long offset = (long)(1 + 4 * (ranges + 1) + 3 * index);
    if (fseek(cur_str.font.fh, offset, SEEK_SET) != 0 || fread(entry, 1, 6, cur_str.font.fh) != 6)
        return 0;
    *begin = (u32)entry[0] | ((u32)entry[1] << 8) | ((u32)entry[2] << 16);
    *end = (u32)entry[3] | ((u32)entry[4] << 8) | ((u32)entry[5] << 16);
    return 1;
}

// Start of c's glyph and its width in columns (0 when it has none). A
// width beyond 255 columns cannot be real and is capped.
static u32 char_offset(u32 c, u8* width)
{
    u32 begin, end;
    *width = 0;
    if (!cur_str.font.fh || !get_char_range(c, &begin, &end) || end <= begin)
        return 0;
    u32 w = (end - begin) / column_bytes();
    *width = (u8)(w > 255 ? 255 : w);
    return begin;
}

static u8 get_width(u32 c)
{
    u8 width;
    char_offset(c, &width);
    return width;
}

u8 LCD_SetFont(unsigned idx)
{
    u8 previous = cur_str.font.idx;
    if (idx != previous && !open_font(idx))
        open_font(previous);
    return previous;
}

u8 LCD_GetFont(void) { return cur_str.font.idx; }

void LCD_SetFontColor(u16 color) { cur_str.color = color; }

void LCD_SetXY(unsigned x, unsigned y)
{
    cur_str.x_start = x;
    cur_str.x = x;
    cur_str.y = y;
}

void LCD_PrintCharXY(unsigned x, unsigned y, u32 c)
{
    if (!cur_str.font.fh)
        return;
    u8 width;
    u32 begin = char_offset(c, &width);
    unsigned b = column_bytes();
    if (width * b > GLYPH_BUFFER_SIZE) {
        tfp_printf("Character '%04d' is larger than allowed size\n", (int)c);
        width = (u8)(GLYPH_BUFFER_SIZE / b);
    }
    // A glyph cut short by the end of the file draws its missing columns empty.
    memset(cur_str.font.font, 0, sizeof(cur_str.font.font));
    if (width && fseek(cur_str.font.fh, (long)begin, SEEK_SET) == 0)
        (void)fread(cur_str.font.font, 1, width * b, cur_str.font.fh);
    if (width == 0) {
        tfp_printf("Could not locate character U-%04x\n", (unsigned)c);
        return;
    }
    unsigned height = cur_str.font.height;
    LCD_DrawStart(x, y, x + width - 1, y + height - 1, DRAW_NWSE);
    for (unsigned col = 0; col < width; col++) {
        const u8* column = cur_str.font.font + col * b;
        for (unsigned row = 0; row < height; row++) {
            if (column[row / 8] & (1 << (row % 8)))
                LCD_DrawPixelXY(x + col, y + row, cur_str.color);
        }
    }
    LCD_DrawStop();
}

void LCD_PrintChar(u32 c)
{
    if (c == '\n') {
        cur_str.x = cur_str.x_start;
        cur_str.y += cur_str.font.height + 1;
        return;
    }
    LCD_PrintCharXY(cur_str.x, cur_str.y, c);
    cur_str.x += get_width(c) + 1;
}

// Decodes the next character of str; null at the end of the string. A
// byte that cannot start a character is skipped, and a sequence cut off
// by the terminating NUL ends the string rather than reading past it.
static const char* next_char(const char* str, u32* c)
{
    while (*str) {
        u8 b0 = (u8)*str;
        int len = b0 < 0x80 ? 1 : b0 >= 0xFC ? 6 : b0 >= 0xF8 ? 5 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        for (int i = 1; i < len; i++) {
            if (str[i] == '\0')
                return nullptr;
        }
        const char* next = utf8_to_u32(str, c);
        if (next)
            return next;
        str++;
    }
    return nullptr;
}

void LCD_PrintString(const char* str)
{
    if (!cur_str.font.fh)
        return;
    u32 c;
    while ((str = next_char(str, &c)) != nullptr)
        LCD_PrintChar(c);
}

void LCD_PrintStringXY(unsigned x, unsigned y, const char* str)
{
    LCD_SetXY(x, y);
    LCD_PrintString(str);
}

void LCD_GetCharDimensions(u32 c, u16* width, u16* height)
{
    *width = get_width(c);
    *height = cur_str.font.fh ? cur_str.font.height : 0;
}

void LCD_GetStringDimensions(const u8* str, u16* width, u16* height)
{
    *width = 0;
    *height = 0;
    if (!cur_str.font.fh)
        return;
    unsigned h = cur_str.font.height, w = 0, line = 0;
    u32 c;
    const char* s = (const char*)str;
    unsigned total_h = h;
    while ((s = next_char(s, &c)) != nullptr) {
        if (c == '\n') {
            total_h += h + 1;
            if (line > w)
                w = line;
            line = 0;
        } else {
            line += get_width(c) + 1;
        }
    }
    if (line > w)
        w = line;
    *width = (u16)w;
    *height = (u16)total_h;
}
