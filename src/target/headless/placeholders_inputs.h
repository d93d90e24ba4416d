#pragma once
// Test hooks of the board-side placeholders in placeholders_inputs.cpp.
#include "types.h"

// What CLOCK_IsTickContext reports.
void PLACEHOLDER_SetTickContext(int on);
