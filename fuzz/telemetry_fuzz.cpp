// Telemetry records are filled from received packets: every value a
// packet can carry must read, name and format within a page's buffer.
#include <cstring>

#include "config/model.h"
#include "config/tx.h"
#include "telemetry.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 7)
        return 0;
    u8 family = data[0] % 3;
    Transmitter.telem = data[1];
    unsigned telem = data[2];
    s32 value;
    memcpy(&value, data + 3, sizeof(value));
    data += 7;
    size -= 7;
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    memcpy((void*)&Telemetry, data, size < sizeof(Telemetry) ? size : sizeof(Telemetry));
    TELEMETRY_SetType(family);

    char str[64];
    const char* out;
    out = TELEMETRY_GetValueStrByValue(str, telem, value);
    if (strlen(out) >= 32)
        __builtin_trap();
    out = TELEMETRY_GetValueStr(str, telem);
    if (strlen(out) >= 32)
        __builtin_trap();
    if (strlen(TELEMETRY_Name(str, telem)) >= 16 || strlen(TELEMETRY_ShortName(str, telem)) >= 16)
        __builtin_trap();
    (void)TELEMETRY_IsUpdated((int)telem);
    TELEMETRY_SetUpdated((int)telem);
    (void)TELEMETRY_GetMaxValue(telem);
    return 0;
}
