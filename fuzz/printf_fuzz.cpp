// Formats into a bounded string with a fuzzed format. Only number and
// character conversions are reachable (every 's' becomes 'd'), and the
// format is cut so that it cannot ask for more arguments than are passed.
#include <cstdlib>
#include <cstring>

#include "target.h"

#define MAX_CONVERSIONS 8

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 1)
        return 0;
    int len = data[0] % 64;  // 0 exercises the empty destination
    data++;
    size--;

    char fmt[256];
    size_t n = 0;
    int percents = 0;
    for (size_t i = 0; i < size && n < sizeof(fmt) - 1; i++) {
        char c = (char)data[i];
        if (c == 's')
            c = 'd';
        if (c == '%' && ++percents > MAX_CONVERSIONS)
            break;
        fmt[n++] = c;
    }
    fmt[n] = '\0';

    char* out = (char*)malloc(len > 0 ? (size_t)len : 1);
    out[0] = 'Z';
    // Every argument is passed as a long: the conversions without l read
    // the low half, which the calling convention makes well defined here.
    tfp_snprintf(out, len, fmt, -1L, 0x7FFFFFFFL, (long)0x80000000u, 42L, 0L, 'A' + 0L,
                 -123456789012L, 9L);
    if (len > 0 && strnlen(out, (size_t)len) >= (size_t)len)
        abort();
    if (len == 0 && out[0] != 'Z')
        abort();
    free(out);
    return 0;
}
