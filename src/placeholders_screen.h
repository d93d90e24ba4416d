#pragma once
// Declarations of functions of modules that have not landed yet.
#include "types.h"

// placeholder until misc lands
const char* utf8_to_u32(const char* str, u32* ch);

// placeholder until ini lands
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
int CONFIG_IniParse(const char* filename, ini_handler handler, void* user);
