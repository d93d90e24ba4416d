// Stand-ins for functions of modules that have not landed yet.
#include "placeholders_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Works in place: the result points into the caller's buffer, past the leading blanks, and
// trailing ones are overwritten with terminators.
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
                // Copied because the next fgets overwrites the line; names beyond 49 characters
                // are cut.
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
        // Splits at the first '=', so "a = b=c" gives "a" and "b=c". Both strings live in the line
        // buffer, only until the next read.
        int r = handler(user, section, trim_spaces(s), trim_spaces(eq + 1));
        if (r != 1 && !error)
            error = lineno;
        // Only -1 stops the parse; other results than 1 just record the line.
        if (r == -1)
            break;
    }
    fclose(fh);
    // 0, or the number of the first bad line.
    return error;
}
