// Ini reader: fixed buffers on the caller's stack, one pass over the file.
#include "config/ini.h"

#include <cctype>
#include <cstring>

// Reads lines into one buffer, trims them in place and splits key lines by writing NULs into it.
// The handler thus gets pointers into that buffer, which the next read overwrites, while the
// section name is copied out because it must outlast its line. A bad line does not end the pass:
// the first one is remembered and reading goes on unless the handler returned -1.
static bool is_space(char c) { return isspace((unsigned char)c); }

char* rstrip(char* s)
{
    char* p = s + strlen(s);
    // The test p > s comes before the step back, so an empty or all-blank string is never read in
    // front of its start.
    while (p > s && is_space(*--p))
        *p = '\0';
    return s;
}

char* lskip(const char* s)
{
    while (*s && is_space(*s))
        s++;
    return const_cast<char*>(s);
}

char* find_char_or_comment(const char* s, char c)
{
    bool after_space = false;
    // A ';' ends the search only after white space: "a;b" is passed over whole, while "a ;b" stops
    // at the ';'.
    while (*s && *s != c && !(after_space && *s == ';')) {
        after_space = is_space(*s);
        s++;
    }
    return const_cast<char*>(s);
}

// Copies at most size - 1 characters and always terminates.
static void copy_cut(char* dst, const char* src, size_t size)
{
    size_t n = strnlen(src, size - 1);
    memcpy(dst, src, n);
    dst[n] = '\0';
}

int ini_parse_file(FILE* file, ini_handler handler, void* user)
{
    char line[INI_MAX_LINE];
    char section[INI_MAX_SECTION] = "";
    // The last key handed to the handler; nothing reads it yet.
    char prev_name[INI_MAX_NAME] = "";
    int lineno = 0;
    int error = 0;
    int result = 0;

    while (result != -1 && fgets(line, sizeof(line), file)) {
        lineno++;
        char* start = line;
        if (lineno == 1 && (unsigned char)start[0] == 0xEF && (unsigned char)start[1] == 0xBB &&
            (unsigned char)start[2] == 0xBF)
            start += 3;
        start = lskip(rstrip(start));

        bool bad = false;
        if (*start == ';' || *start == '#') {
            continue;
        } else if (*start == '[') {
            char* end = find_char_or_comment(start + 1, ']');
            if (*end == ']') {
                *end = '\0';
                copy_cut(section, start + 1, sizeof(section));
                prev_name[0] = '\0';
            } else {
                bad = true;
            }
        } else if (*start) {
            // '=' wins over ':', so "a:b=c" gives the name "a:b"; the colon is tried only when no
            // '=' stands before a comment.
            char* end = find_char_or_comment(start, '=');
            if (*end != '=')
                end = find_char_or_comment(start, ':');
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char* name = rstrip(start);
                char* value = lskip(end + 1);
                // Searching for NUL finds a comment or the end: "5 ;x" is cut to "5 " and the
                // rstrip below drops the blank.
                char* comment = find_char_or_comment(value, '\0');
                if (*comment == ';')
                    *comment = '\0';
                rstrip(value);
                copy_cut(prev_name, name, sizeof(prev_name));
                result = handler(user, section, name, value);
                bad = result != 1;
            } else {
                bad = true;
            }
        }
        if (bad && !error)
            error = lineno;
    }
    return error;
}

int ini_parse(const char* filename, ini_handler handler, void* user)
{
    FILE* file = fopen(filename, "r");
    if (!file)
        return -1;
    int error = ini_parse_file(file, handler, user);
    fclose(file);
    return error;
}
