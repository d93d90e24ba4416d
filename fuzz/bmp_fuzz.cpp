// Draws arbitrary bytes as a BMP file: the first 12 bytes choose the
// position and the window, the rest is the file.
#include <cstdint>
#include <string>

#include "screen/lcd_gfx.h"
#include "fuzz_workdir.h"

static std::string path;

// The drawing routines report every rejected file on the console.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_MakeWorkDir("bmp_fuzz", nullptr);
    path = FUZZ_WorkPath("fuzz.bmp");
    return 0;
}

static u16 take16(const uint8_t* p) { return (u16)(p[0] | (p[1] << 8)); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    u16 x = take16(data) % 256, y = take16(data + 2) % 128;
    s16 w = (s16)take16(data + 4), h = (s16)take16(data + 6);
    u16 x_off = take16(data + 8), y_off = take16(data + 10);
    FUZZ_WriteFile(path.c_str(), data + 12, size - 12);
    LCD_DrawWindowedImageFromFile(x, y, path.c_str(), w, h, x_off, y_off);
    LCD_DrawImageFromFile(x, y, path.c_str());
    u16 iw, ih;
    LCD_ImageDimensions(path.c_str(), &iw, &ih);
    LCD_ImageIsTransparent(path.c_str());
    return 0;
}
