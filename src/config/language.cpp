// Configuration file entry and the language hooks of a build without
// translations.
#include "config/language.h"

#include "misc.h"

// The shared scratch text of the pages and dialogs; main thread only.
char tempstring[400];

int CONFIG_IniParse(const char* filename, ini_handler handler, void* user)
{
    return ini_parse(filename, handler, user);
}

void CONFIG_ReadLang(u8 idx) { (void)idx; }

void CONFIG_EnableLanguage(int state) { (void)state; }
