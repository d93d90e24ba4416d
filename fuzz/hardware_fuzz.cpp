// Feeds arbitrary bytes as the hardware module file and checks that every
// module entry the reader leaves behind is one the board can mean.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/hardware.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "target.h"
#include "fuzz_workdir.h"

static bool valid_port(u32 port)
{
    switch (port) {
    case 0:
    case 0xAAAAAAAA:
    case 0xBBBBBBBB:
    case 0xCCCCCCCC:
    case 0xDDDDDDDD:
    case 0xEEEEEEEE:
    case 0xABCDEFAB:
    case 0xFFFFFFFF:
        return true;
    default:
        return false;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_MakeWorkDir("hardware_fuzz", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("hardware.ini", data, size);

    memset(&Transmitter, 0, sizeof(Transmitter));
    MCU_InitModules();
    CONFIG_LoadHardware();
    FUZZ_LeaveWorkDir();

    for (int i = 0; i < TX_MODULE_LAST; i++) {
        const struct mcu_pin& m = Transmitter.module_enable[i];
        if (!valid_port(m.port))
            abort();
        // Only "None" clears a port, and it clears the pin with it.
        if (m.port == 0 && m.pin != 0)
            abort();
    }
    if (Transmitter.module_poweramp & ~((1u << TX_MODULE_LAST) - 1))
        abort();
    if (Transmitter.extra_hardware & ~FORCE_MODULES)
        abort();
    return 0;
}
