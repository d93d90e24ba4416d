#pragma once
// Declarations of functions of modules that have not landed yet.
#include "types.h"


// placeholder until ini lands
typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);
int CONFIG_IniParse(const char* filename, ini_handler handler, void* user);
