// Opens arbitrary bytes as a font file and prints and measures text with it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/lcd_string.h"

static u8 font;
static char work_dir[] = "/tmp/velmora_font_fuzz_XXXXXX";
static char start_dir[4096];

// Fonts are read from "media/" below the working directory, but libFuzzer
// finds its corpus relative to the starting one: switch for each input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!getcwd(start_dir, sizeof(start_dir)) || !mkdtemp(work_dir))
        return 1;
    std::string media = std::string(work_dir) + "/media";
    if (mkdir(media.c_str(), 0755) != 0)
        return 1;
    font = FONT_GetFromString("fuzz");
    // Broken fonts are reported on the console for every character.
    if (!freopen("/dev/null", "w", stdout))
        return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (chdir(work_dir) != 0)
        abort();
    FILE* fh = fopen("media/fuzz.fon", "wb");
    if (!fh)
        abort();
    fwrite(data, 1, size, fh);
    fclose(fh);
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
    if (chdir(start_dir) != 0)
        abort();
    return 0;
}
