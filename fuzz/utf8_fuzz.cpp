// Decodes arbitrary text the way the string drawing does and parses it as
// a number: neither may read past the terminator.
#include <cstdlib>
#include <cstring>

#include "misc.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    // Exactly sized, so a read past the terminator is caught.
    char* text = (char*)malloc(size + 1);
    memcpy(text, data, size);
    text[size] = '\0';
    const char* end = text + strnlen(text, size);

    const char* p = text;
    while (*p) {
        u32 ch;
        const char* next = utf8_to_u32(p, &ch);
        if (!next) {
            p++;  // skip a byte that starts no sequence
            continue;
        }
        if (next <= p || next > end)
            abort();
        p = next;
    }
    (void)exact_atoi(text);
    free(text);
    return 0;
}
