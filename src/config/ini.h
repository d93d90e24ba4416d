#pragma once
// The line reader every configuration file goes through: it splits lines
// into section, name and value and leaves their meaning to a handler.
#include <cstdio>

// Called once per key line; the strings live only during the call. Returns
// 1 to accept the line, -1 to stop reading (the line counts as an error),
// anything else to mark the line as an error and go on.
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);

#define INI_MAX_LINE 200     // bytes of the line buffer: 199 characters per read
#define INI_MAX_SECTION 50   // section names are cut to 49 characters
#define INI_MAX_NAME 50

// -1 if the file cannot be opened, else as ini_parse_file.
int ini_parse(const char* filename, ini_handler handler, void* user);
// Parses from the current position to the end (or a handler's -1): 0 when
// every line was accepted, else the number (from 1) of the first error line.
int ini_parse_file(FILE* file, ini_handler handler, void* user);

// Removes trailing white space in place.
char* rstrip(char* s);
// First character that is not white space.
char* lskip(const char* s);
// First `c`, or ';' right after white space, or the terminating NUL.
char* find_char_or_comment(const char* s, char c);
