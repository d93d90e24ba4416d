#pragma once
// Declarations of functions of modules that have not landed yet.
#include "types.h"

// placeholder until misc lands
const char* utf8_to_u32(const char* str, u32* ch);
