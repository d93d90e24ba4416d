// Telemetry typed in by the user: any line is taken or refused without
// harm, and whatever a page shows of a taken value can be typed back to
// give the same stored value.
#include <cstring>
#include <string>

#include "config/tx.h"
#include "telem_inject.h"
#include "telemetry.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 2)
        return 0;
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(data[0] % 3);
    Transmitter.telem = data[1];
    const std::string arg((const char*)data + 2, size - 2);
    std::string why;
    if (!EMU_TelemCommand(arg, &why)) {
        if (why.empty() || why.find('\n') != std::string::npos)
            __builtin_trap();  // a refusal is one line with its reason
        return 0;
    }
    EMU_TelemInjectTick();
    for (unsigned n = 1; n <= TELEM_GPS_TIME; n++) {
        if (!TELEMETRY_IsUpdated((int)n))
            continue;
        char name[32], shown[64];
        const s32 stored = TELEMETRY_GetValue((int)n);
        const std::string again = std::string(TELEMETRY_ShortName(name, n)) + " " + TELEMETRY_GetValueStr(shown, n);
        if (!EMU_TelemCommand(again, &why))
            __builtin_trap();
        EMU_TelemInjectTick();
        if (TELEMETRY_GetValue((int)n) != stored)
            __builtin_trap();
    }
    EMU_TelemCommand("stop", &why);
    return 0;
}
