// Stand-ins for board services of modules that have not landed yet.
#include <cstdarg>
#include <cstdio>

#include "target.h"
#include "emu.h"

// placeholder until the emulated board services land
void tfp_printf(const char* fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    vprintf(fmt, va);
    va_end(va);
    fflush(stdout);
}

// placeholder until the headless driver lands
void EMU_ProcessEvents(void) {}

// placeholder until the headless driver lands
void EMU_RedrawLcd(void) {}
