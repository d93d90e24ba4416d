// Stand-ins for board services that are not in the tree yet.
#include <cstdarg>
#include <cstdio>

#include "target.h"

// placeholder until the formatter lands: the host's own formatter covers
// every conversion the firmware uses.
void tfp_sprintf(char* s, const char* fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    vsprintf(s, fmt, va);
    va_end(va);
}
