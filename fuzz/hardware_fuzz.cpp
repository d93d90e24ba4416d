// Feeds arbitrary bytes as the hardware module file and checks that every
// module entry the reader leaves behind is one the board can mean.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/hardware.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "target.h"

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

static char work_dir[] = "/tmp/hardware_fuzz.XXXXXX";
static int home_fd = -1;

static void remove_work_dir(void)
{
    char path[sizeof(work_dir) + 16];
    snprintf(path, sizeof(path), "%s/hardware.ini", work_dir);
    unlink(path);
    rmdir(work_dir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A directory of its own for the file (entered only while reading, as
    // the fuzzer's corpus paths are relative), and the pin announcements
    // kept off the fuzzer's output.
    if (!mkdtemp(work_dir))
        abort();
    atexit(remove_work_dir);
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (home_fd < 0)
        abort();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (chdir(work_dir) != 0)
        abort();
    FILE* f = fopen("hardware.ini", "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);

    memset(&Transmitter, 0, sizeof(Transmitter));
    MCU_InitModules();
    CONFIG_LoadHardware();
    if (fchdir(home_fd) != 0)
        abort();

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
