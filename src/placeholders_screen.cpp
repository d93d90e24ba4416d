// Stand-ins for functions of modules that have not landed yet.
#include "placeholders_screen.h"

// placeholder until misc lands
const char* utf8_to_u32(const char* str, u32* ch)
{
    const u8* s = (const u8*)str;
    u8 b0 = s[0];
    int len;
    u32 c;
    if (b0 < 0x80) { len = 1; c = b0; }
    else if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; }
    else if ((b0 & 0xFC) == 0xF8) { len = 5; c = b0 & 0x03; }
    else if ((b0 & 0xFE) == 0xFC) { len = 6; c = b0 & 0x01; }
    else return nullptr;
    for (int i = 1; i < len; i++)
        c = (c << 6) | (s[i] & 0x3F);
    *ch = c;
    return (const char*)s + len;
}
