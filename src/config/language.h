#pragma once
// The entry every configuration reader parses its file through, and the
// language hooks. This build carries no translations: texts show as written.
#include "types.h"
#include "config/ini.h"

// Parses an ini file; -1 when it cannot be opened, else the first error
// line (0 for none).
int CONFIG_IniParse(const char* filename, ini_handler handler, void* user);

// Selects the user-interface language `idx`; nothing to select here.
void CONFIG_ReadLang(u8 idx);
// Translation off (0) while files are written, on (1) afterwards.
void CONFIG_EnableLanguage(int state);
