// Opens arbitrary bytes as a font file and prints and measures text with it.
#include <cstdint>

#include "screen/lcd_string.h"
#include "fuzz_workdir.h"

static u8 font;

// Fonts are read from "media/" below the working directory; broken fonts
// are reported on the console for every character.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const char* const dirs[] = {"media", nullptr};
    FUZZ_MakeWorkDir("font_fuzz", dirs);
    font = FONT_GetFromString("fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("media/fuzz.fon", data, size);
    LCD_SetFont(0);
    LCD_SetFont(font);
    LCD_SetFontColor(0xFFFF);
    static const char text[] = "Az09 ~\n\xC3\xA9\xE2\x82\xAC\x7F\x01\xF4\x8F\xBF\xBF";
    LCD_PrintStringXY(3, 2, text);
    LCD_PrintCharXY(120, 60, 0xFFFF);
    LCD_PrintCharXY(0, 0, 0);
    u16 w, h;
    LCD_GetStringDimensions((const u8*)text, &w, &h);
    LCD_GetCharDimensions('A', &w, &h);
    LCD_SetFont(0);
    FUZZ_LeaveWorkDir();
    return 0;
}
