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

#include <cctype>
#include <cstdio>
#include <cstring>

static char* trim_spaces(char* s)
{
    while (isspace((unsigned char)*s))
        s++;
    char* e = s + strlen(s);
    while (e > s && isspace((unsigned char)e[-1]))
        *--e = '\0';
    return s;
}

// placeholder until ini lands
int CONFIG_IniParse(const char* filename, ini_handler handler, void* user)
{
    FILE* fh = fopen(filename, "r");
    if (!fh)
        return -1;
    char line[200], section[50] = "";
    int lineno = 0, error = 0;
    while (fgets(line, sizeof(line), fh)) {
        lineno++;
        char* s = trim_spaces(line);
        if (*s == '\0' || *s == ';' || *s == '#')
            continue;
        if (*s == '[') {
            char* end = strchr(s, ']');
            if (end) {
                *end = '\0';
                snprintf(section, sizeof(section), "%s", s + 1);
            } else if (!error) {
                error = lineno;
            }
            continue;
        }
        char* eq = strchr(s, '=');
        if (!eq) {
            if (!error)
                error = lineno;
            continue;
        }
        *eq = '\0';
        int r = handler(user, section, trim_spaces(s), trim_spaces(eq + 1));
        if (r != 1 && !error)
            error = lineno;
        if (r == -1)
            break;
    }
    fclose(fh);
    return error;
}
