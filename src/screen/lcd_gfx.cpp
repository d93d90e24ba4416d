// Drawing primitives and BMP images. Filled shapes are drawn as line
// windows so that the display receives pixel streams, not single pixels.
#include "screen/lcd_gfx.h"

#include <climits>
#include <cstdio>

#include "screen/128x64x1/usblogo.h"

// Lengths may come out negative from the shape arithmetic (a rounded
// rectangle narrower than its corners); nothing is drawn for those.
static void vline(int x, int y, int h, u16 color)
{
    if (h <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)x, (unsigned)(y + h - 1), DRAW_NWSE);
    for (int i = 0; i < h; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

static void hline(int x, int y, int w, u16 color)
{
    if (w <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + w - 1), (unsigned)y, DRAW_NWSE);
    for (int i = 0; i < w; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

static void pixel(int x, int y, u16 color)
{
    // A negative coordinate wraps to a large unsigned one, which the
    // display drops as off-screen.
    LCD_DrawPixelXY((unsigned)x, (unsigned)y, color);
}

void LCD_DrawFastVLine(u16 x, u16 y, u16 h, u16 color) { vline(x, y, h, color); }

void LCD_DrawFastHLine(u16 x, u16 y, u16 w, u16 color) { hline(x, y, w, color); }

// Dashes of `space` pixels with gaps of the same length, a gap first. A
// space of 0 would divide by zero; such a line has no gaps.
static void dashed(u16 x, u16 y, u16 len, u16 space, u16 color, void (*line)(int, int, int, u16), bool vertical)
{
    if (space == 0) {
        line(x, y, len, color);
        return;
    }
    for (int i = space; i < len; i += 2 * space) {
        int n = len - i < space ? len - i : space;
        if (vertical)
            line(x, y + i, n, color);
        else
            line(x + i, y, n, color);
    }
}

void LCD_DrawDashedHLine(u16 x, u16 y, u16 w, u16 space, u16 color) { dashed(x, y, w, space, color, hline, false); }

void LCD_DrawDashedVLine(u16 x, u16 y, u16 h, u16 space, u16 color) { dashed(x, y, h, space, color, vline, true); }

static void swap_int(int* a, int* b)
{
    int t = *a;
    *a = *b;
    *b = t;
}

// Bresenham. The pixels go one by one into whatever window is open.
static void line(int x0, int y0, int x1, int y1, u16 color)
{
    int dy_abs = y1 > y0 ? y1 - y0 : y0 - y1;
    int dx_abs = x1 > x0 ? x1 - x0 : x0 - x1;
    int steep = dy_abs > dx_abs;
    if (steep) {
        swap_int(&x0, &y0);
        swap_int(&x1, &y1);
    }
    if (x0 > x1) {
        swap_int(&x0, &x1);
        swap_int(&y0, &y1);
    }
    int dx = x1 - x0;
    int dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int err = dx / 2;
    int ystep = y0 < y1 ? 1 : -1;
    for (int x = x0, y = y0; x <= x1; x++) {
        if (steep)
            pixel(y, x, color);
        else
            pixel(x, y, color);
        err -= dy;
        if (err < 0) {
            y += ystep;
            err += dx;
        }
    }
}

void LCD_DrawLine(u16 x0, u16 y0, u16 x1, u16 y1, u16 color) { line(x0, y0, x1, y1, color); }

void LCD_DrawRect(u16 x, u16 y, u16 w, u16 h, u16 color)
{
    hline(x, y, w, color);
    hline(x, y + h - 1, w, color);
    vline(x, y, h, color);
    vline(x + w - 1, y, h, color);
}

static void fill_rect(int x, int y, int w, int h, u16 color)
{
    if (w <= 0 || h <= 0)
        return;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + w - 1), (unsigned)(y + h - 1), DRAW_NWSE);
    for (long i = 0; i < (long)w * h; i++)
        LCD_DrawPixel(color);
    LCD_DrawStop();
}

void LCD_FillRect(u16 x, u16 y, u16 w, u16 h, u16 color) { fill_rect(x, y, w, h, color); }

static void start_circle(struct circle* c, int r)
{
    c->f = 1 - r;
    c->ddF_x = 1;
    c->ddF_y = -2 * r;
    c->x = 0;
    c->y = r;
}

static void _calcCircleHelper(struct circle* c)
{
    if (c->f >= 0) {
        c->y--;
        c->ddF_y += 2;
        c->f += c->ddF_y;
    }
    c->x++;
    c->ddF_x += 2;
    c->f += c->ddF_x;
}

static void drawCircleHelper(int x0, int y0, int r, u8 cornername, u16 color)
{
    struct circle c;
    start_circle(&c, r);
    while (c.x < c.y) {
        _calcCircleHelper(&c);
        int x = c.x, y = c.y;
        if (cornername & 1) {
            pixel(x0 - y, y0 - x, color);
            pixel(x0 - x, y0 - y, color);
        }
        if (cornername & 2) {
            pixel(x0 + x, y0 - y, color);
            pixel(x0 + y, y0 - x, color);
        }
        if (cornername & 4) {
            pixel(x0 + x, y0 + y, color);
            pixel(x0 + y, y0 + x, color);
        }
        if (cornername & 8) {
            pixel(x0 - y, y0 + x, color);
            pixel(x0 - x, y0 + y, color);
        }
    }
}

static void fillCircleHelper(int x0, int y0, int r, u8 cornername, int delta, u16 color)
{
    struct circle c;
    start_circle(&c, r);
    while (c.x < c.y) {
        _calcCircleHelper(&c);
        int x = c.x, y = c.y;
        if (cornername & 1) {
            vline(x0 + x, y0 - y, 2 * y + 1 + delta, color);
            vline(x0 + y, y0 - x, 2 * x + 1 + delta, color);
        }
        if (cornername & 2) {
            vline(x0 - x, y0 - y, 2 * y + 1 + delta, color);
            vline(x0 - y, y0 - x, 2 * x + 1 + delta, color);
        }
    }
}

void LCD_DrawCircle(u16 x0, u16 y0, u16 r, u16 color)
{
    int cx = x0, cy = y0, rr = r;
    LCD_DrawStart((unsigned)(cx - rr), (unsigned)(cy - rr), (unsigned)(cx + rr), (unsigned)(cy + rr), DRAW_NWSE);
    pixel(cx, cy + rr, color);
    pixel(cx, cy - rr, color);
    pixel(cx + rr, cy, color);
    pixel(cx - rr, cy, color);
    struct circle c;
    start_circle(&c, rr);
    while (c.x < c.y) {
        _calcCircleHelper(&c);
        int x = c.x, y = c.y;
        pixel(cx + x, cy + y, color);
        pixel(cx - x, cy + y, color);
        pixel(cx + x, cy - y, color);
        pixel(cx - x, cy - y, color);
        pixel(cx + y, cy + x, color);
        pixel(cx - y, cy + x, color);
        pixel(cx + y, cy - x, color);
        pixel(cx - y, cy - x, color);
    }
    LCD_DrawStop();
}

void LCD_FillCircle(u16 x0, u16 y0, u16 r, u16 color)
{
    vline(x0, y0 - r, 2 * r + 1, color);
    fillCircleHelper(x0, y0, r, 3, 0, color);
}

void LCD_DrawRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color)
{
    int X = x, Y = y, W = w, H = h, R = r;
    hline(X + R, Y, W - 2 * R, color);
    hline(X + R, Y + H - 1, W - 2 * R, color);
    vline(X, Y + R, H - 2 * R, color);
    vline(X + W - 1, Y + R, H - 2 * R, color);
    LCD_DrawStart((unsigned)X, (unsigned)Y, (unsigned)(X + W - 1), (unsigned)(Y + H - 1), DRAW_NWSE);
    drawCircleHelper(X + R, Y + R, R, 1, color);
    drawCircleHelper(X + W - R - 1, Y + R, R, 2, color);
    drawCircleHelper(X + W - R - 1, Y + H - R - 1, R, 4, color);
    drawCircleHelper(X + R, Y + H - R - 1, R, 8, color);
    LCD_DrawStop();
}

void LCD_FillRoundRect(u16 x, u16 y, u16 w, u16 h, u16 r, u16 color)
{
    int X = x, Y = y, W = w, H = h, R = r;
    fill_rect(X + R, Y, W - 2 * R, H, color);
    fillCircleHelper(X + W - R - 1, Y + R, R, 1, H - 2 * R - 1, color);
    fillCircleHelper(X + R, Y + R, R, 2, H - 2 * R - 1, color);
}

void LCD_DrawTriangle(u16 x0, u16 y0, u16 x1, u16 y1, u16 x2, u16 y2, u16 color)
{
    line(x0, y0, x1, y1, color);
    line(x1, y1, x2, y2, color);
    line(x2, y2, x0, y0, color);
}

static void span(int a, int b, int y, u16 color)
{
    if (a > b)
        swap_int(&a, &b);
    hline(a, y, b - a + 1, color);
}

void LCD_FillTriangle(u16 ux0, u16 uy0, u16 ux1, u16 uy1, u16 ux2, u16 uy2, u16 color)
{
    int x0 = ux0, y0 = uy0, x1 = ux1, y1 = uy1, x2 = ux2, y2 = uy2;
    if (y0 > y1) {
        swap_int(&y0, &y1);
        swap_int(&x0, &x1);
    }
    if (y1 > y2) {
        swap_int(&y2, &y1);
        swap_int(&x2, &x1);
    }
    if (y0 > y1) {
        swap_int(&y0, &y1);
        swap_int(&x0, &x1);
    }
    if (y0 == y2) {
        int lo = x0, hi = x0;
        if (x1 < lo) lo = x1;
        if (x1 > hi) hi = x1;
        if (x2 < lo) lo = x2;
        if (x2 > hi) hi = x2;
        hline(lo, y0, hi - lo + 1, color);
        return;
    }
    // The row y1 belongs to the upper part only when it is the last row.
    int last = (y1 == y2) ? y1 : y1 - 1;
    int y = y0;
    for (; y <= last; y++) {
        int a = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        int b = x0 + (x2 - x0) * (y - y0) / (y2 - y0);
        span(a, b, y, color);
    }
    for (; y <= y2; y++) {
        int a = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        int b = x0 + (x2 - x0) * (y - y0) / (y2 - y0);
        span(a, b, y, color);
    }
}

// ---- BMP images ---------------------------------------------------------------

#define BMP_HEADER_SIZE 70
#define ROW_BUFFER_SIZE 960  // 480 pixels of a drawn row; first holds the header

static u8 row_buffer[ROW_BUFFER_SIZE];

static u16 get_u16(const u8* p) { return (u16)(p[0] | (p[1] << 8)); }

static u32 get_u32(const u8* p) { return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24); }

// Seeks to an offset that may exceed what fseek can express; 0 if it cannot.
static int seek_to(FILE* fh, u64 offset, int whence)
{
    if (offset > (u64)LONG_MAX)
        return 0;
    return fseek(fh, (long)offset, whence) == 0;
}

// Where the fields the images need sit in a BMP file, little-endian.
enum {
    BMP_AT_DATA_OFFSET = 10,  // u32: first byte of the pixel rows
    BMP_AT_WIDTH = 18,        // u32
    BMP_AT_HEIGHT = 22,       // u32; negative when rows are stored top-down
    BMP_AT_PLANES = 26,       // u16
    BMP_AT_BITS = 28,         // u16: bits per pixel
    BMP_AT_COMPRESSION = 30,  // u32
    BMP_AT_MASKS = 54,        // four u32 bit masks: red, green, blue, alpha
    BMP_SIZE_FIELDS_END = 26, // the signature and both sizes lie before this
};

#define BMP_PLAIN 0
#define BMP_BITFIELDS 3

// The header fields of one BMP file, decoded once.
struct bmp_header {
    u32 data_offset;
    u32 width;
    u32 height;   // a magnitude; see top_down
    u8 top_down;  // the height field was negative, as some tools write
    u16 planes;
    u16 bits_per_pixel;
    u32 compression;
    u16 masks[4];    // low 16 bits of the red, green, blue and alpha masks
    u8 transparent;  // bit fields of the 5-5-5 kind with an alpha bit
};

// 5-5-5 with an alpha bit: the kind whose pixels may be transparent.
static u8 has_transparent_masks(const struct bmp_header* bmp)
{
    return bmp->masks[0] == 0x7C00 && bmp->masks[1] == 0x03E0 && bmp->masks[2] == 0x001F && bmp->masks[3] == 0x8000;
}

static u8 has_565_masks(const struct bmp_header* bmp)
{
    return bmp->masks[0] == 0xF800 && bmp->masks[1] == 0x07E0 && bmp->masks[2] == 0x001F;
}

// Decodes the first BMP_HEADER_SIZE bytes; 0 unless they start with "BM".
static u8 decode_bmp_header(const u8* buf, struct bmp_header* bmp)
{
    if (buf[0] != 'B' || buf[1] != 'M')
        return 0;
    bmp->data_offset = get_u32(buf + BMP_AT_DATA_OFFSET);
    bmp->width = get_u32(buf + BMP_AT_WIDTH);
    const u32 height = get_u32(buf + BMP_AT_HEIGHT);
    bmp->top_down = (height & 0x80000000u) != 0;
    bmp->height = bmp->top_down ? 0u - height : height;
    bmp->planes = get_u16(buf + BMP_AT_PLANES);
    bmp->bits_per_pixel = get_u16(buf + BMP_AT_BITS);
    bmp->compression = get_u32(buf + BMP_AT_COMPRESSION);
    for (unsigned i = 0; i < 4; i++)
        bmp->masks[i] = get_u16(buf + BMP_AT_MASKS + 4 * i);
    bmp->transparent = bmp->compression == BMP_BITFIELDS && has_transparent_masks(bmp);
    return 1;
}

// Reads and checks the header of an image to be drawn, reporting the first
// fault found; 1 with `bmp` filled for a drawable file. The header goes
// through the row buffer, which the rows reuse after it.
static u8 read_drawable_header(FILE* fh, struct bmp_header* bmp)
{
    if (fread(row_buffer, 1, BMP_HEADER_SIZE, fh) != BMP_HEADER_SIZE || !decode_bmp_header(row_buffer, bmp)) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: Buffer read issue?\n");
        return 0;
    }
    if (bmp->planes != 1 || bmp->bits_per_pixel != 16
        || (bmp->compression != BMP_PLAIN && bmp->compression != BMP_BITFIELDS)) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct\n");
        return 0;
    }
    if (bmp->compression == BMP_BITFIELDS && !bmp->transparent && !has_565_masks(bmp)) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct second check\n");
        return 0;
    }
    // Only bottom-up rows are drawn; a top-down file is not of this format.
    if (bmp->top_down) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: BMP Format not correct\n");
        return 0;
    }
    return 1;
}

// Streams the draw_w x draw_h window of the image that starts x_off pixels
// from its left and y_off from its top to the screen at (x, y), bottom row
// first as the file stores them. The window lies inside the image; where
// the file ends early the rows read so far stay drawn.
static void draw_bmp_rows(FILE* fh, const struct bmp_header* bmp, u16 x, u16 y, u16 x_off, u16 y_off, u32 draw_w,
                          u32 draw_h)
{
    const u64 row_bytes = (u64)bmp->width * 2 + ((bmp->width & 1) ? 2 : 0);
    const u64 first_row = (u64)bmp->height - y_off - draw_h;  // counted from the bottom
    const u64 row_skip = row_bytes - (u64)draw_w * 2;
    if (!seek_to(fh, bmp->data_offset + first_row * row_bytes + (u64)x_off * 2, SEEK_SET))
        return;
    u8* buf = row_buffer;
    unsigned x1 = (unsigned)x + draw_w - 1, y1 = (unsigned)y + draw_h - 1;
    LCD_DrawStart(x, y, x1, y1, DRAW_SWNE);
    // After a skipped pixel the stream position is stale, so the next drawn
    // pixel is placed explicitly; that also moves the window's left edge,
    // hence the first pixel of the row after is placed explicitly too.
    u8 place_next = 0;
    for (u32 j = 0; j < draw_h; j++) {
        unsigned screen_y = y1 - j;
        u8 row_had_gap = 0;
        u32 col = 0;
        int short_read = 0;
        while (col < draw_w) {
            u32 n = draw_w - col;
            if (n > ROW_BUFFER_SIZE / 2)
                n = ROW_BUFFER_SIZE / 2;
            if (fread(buf, 1, n * 2, fh) != n * 2) {
                short_read = 1;
                break;
            }
            for (u32 i = 0; i < n; i++) {
                u16 v = get_u16(buf + 2 * i);
                if (bmp->transparent) {
                    if (!(v & 0x8000)) {
                        place_next = 1;
                        row_had_gap = 1;
                        continue;
                    }
                    u16 color = (u16)((v & 0x001F) | ((v & 0x7FE0) << 1));
                    if (place_next) {
                        LCD_DrawPixelXY((unsigned)x + col + i, screen_y, color);
                        place_next = 0;
                    } else {
                        LCD_DrawPixel(color);
                    }
                } else {
                    LCD_DrawPixel((v & 0x8410) == 0x8410 ? 0 : 0xFFFF);
                }
            }
            col += n;
        }
        if (short_read || (j + 1 < draw_h && !seek_to(fh, row_skip, SEEK_CUR)))
            break;
        if (row_had_gap)
            place_next = 1;
    }
    LCD_DrawStop();
}

void LCD_DrawWindowedImageFromFile(u16 x, u16 y, const char* file, s16 w, s16 h, u16 x_off, u16 y_off)
{
    if (w == 0 || h == 0)
        return;
    FILE* fh = fopen(file, "rb");
    if (!fh) {
        tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile: Image not found: %s\n", file);
        if (w > 0 && h > 0)
            LCD_FillRect(x, y, (u16)w, (u16)h, 0);
        return;
    }
    struct bmp_header bmp;
    if (read_drawable_header(fh, &bmp)) {
        const u32 draw_w = w < 0 ? bmp.width : (u32)w;
        const u32 draw_h = h < 0 ? bmp.height : (u32)h;
        if ((u64)draw_w + x_off > bmp.width || (u64)draw_h + y_off > bmp.height) {
            tfp_printf("DEBUG: LCD_DrawWindowedImageFromFile (%s): Dimensions asked for are out of bounds\n", file);
            tfp_printf("size: (%d x %d) bounds(%d x %d)\n", (int)bmp.width, (int)bmp.height, (int)(draw_w + x_off),
                       (int)(draw_h + y_off));
        } else if (draw_w != 0 && draw_h != 0) {  // an empty image drawn at full size shows nothing
            draw_bmp_rows(fh, &bmp, x, y, x_off, y_off, draw_w, draw_h);
        }
    }
    fclose(fh);
}

void LCD_DrawImageFromFile(u16 x, u16 y, const char* file) { LCD_DrawWindowedImageFromFile(x, y, file, -1, -1, 0, 0); }

u8 LCD_ImageDimensions(const char* file, u16* w, u16* h)
{
    FILE* fh = fopen(file, "rb");
    if (!fh) {
        tfp_printf("DEBUG: LCD_ImageDimensions: File %s not found\n", file);
        return 0;
    }
    // The sizes are all that is needed, so a file cut short after them
    // still answers; the fields beyond decode from the zeroed rest.
    u8 buf[BMP_HEADER_SIZE] = {};
    size_t got = fread(buf, 1, BMP_SIZE_FIELDS_END, fh);
    fclose(fh);
    struct bmp_header bmp;
    if (got != BMP_SIZE_FIELDS_END || !decode_bmp_header(buf, &bmp)) {
        tfp_printf("DEBUG: LCD_ImageDimensions: Buffer read issue?\n");
        return 0;
    }
    *w = (u16)bmp.width;
    *h = (u16)bmp.height;
    return 1;
}

u8 LCD_ImageIsTransparent(const char* file)
{
    FILE* fh = fopen(file, "rb");
    if (!fh)
        return 0;
    u8 buf[BMP_HEADER_SIZE];
    size_t got = fread(buf, 1, sizeof(buf), fh);
    fclose(fh);
    struct bmp_header bmp;
    if (got != sizeof(buf) || !decode_bmp_header(buf, &bmp)) {
        tfp_printf("DEBUG: LCD_ImageIsTransparent: Buffer read issue?\n");
        return 0;
    }
    return bmp.transparent;
}

// ---- Run-length-encoded logo -------------------------------------------------

void LCD_DrawRLE(const u8* data, int len, u32 color)
{
    for (int i = 0; i < len; i++) {
        u32 c = (data[i] & 0x80) ? color : 0;
        for (int n = data[i] & 0x7F; n > 0; n--)
            LCD_DrawPixel(c);
    }
}

void LCD_DrawUSBLogo(int lcd_width, int lcd_height)
{
    int width = (usb_logo[0] << 8) | usb_logo[1];
    int height = (usb_logo[2] << 8) | usb_logo[3];
    int count = (usb_logo[4] << 8) | usb_logo[5];
    int x = (lcd_width - width) / 2, y = (lcd_height - height) / 2;
    LCD_DrawStart((unsigned)x, (unsigned)y, (unsigned)(x + width - 1), (unsigned)(y + height - 1), DRAW_NWSE);
    LCD_DrawRLE(usb_logo + 6, count, 0xFFFF);
    LCD_DrawStop();
}
