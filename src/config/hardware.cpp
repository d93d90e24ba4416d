// Reader of the hardware module file.
#include "config/hardware.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "target.h"
#include "config/language.h"
#include "config/tx.h"
#include "protocol/protocol.h"

static const char SECTION_MODULES[] = "modules";
static const char KEY_ENABLE[] = "enable";
static const char KEY_HAS_PA[] = "has_pa";
// Both prefixes are six characters; one separator follows, then the module.
#define MODULE_NAME_OFFSET 7

int get_module_index(const char* str)
{
    for (int i = 0; i < TX_MODULE_LAST; i++)
        if (strcasecmp(str, MODULE_NAME[i]) == 0)
            return i;
    return -1;
}

// The module named after a key's prefix and separator; -1 also for a key
// too short to have one (its name would start past the terminator).
static int module_of_key(const char* name)
{
    if (strnlen(name, MODULE_NAME_OFFSET) < MODULE_NAME_OFFSET)
        return -1;
    return get_module_index(name + MODULE_NAME_OFFSET);
}

static int hardware_ini_handler(void* user, const char* section, const char* name, const char* value)
{
    (void)user;
    if (section[0] == '\0') {
        if (strcasecmp(name, "extra-switches") == 0)
            CHAN_SetSwitchCfg(value);
        else if (strcasecmp(name, "txid") == 0)
            Transmitter.txid = (u32)strtol(value, nullptr, 16);
        return 1;
    }
    if (strcasecmp(section, SECTION_MODULES) != 0)
        return 0;
    if (strcasecmp(name, "force") == 0) {
        if (strtol(value, nullptr, 10))
            Transmitter.extra_hardware |= FORCE_MODULES;
        return 1;
    }
    if (strncasecmp(name, KEY_ENABLE, sizeof(KEY_ENABLE) - 1) == 0) {
        int idx = module_of_key(name);
        // The switch module's pin is stored, but MCU_SetPin refuses it.
        if (idx >= 0 && MCU_SetPin(&Transmitter.module_enable[idx], value))
            return 1;
        return 0;
    }
    if (strncasecmp(name, KEY_HAS_PA, sizeof(KEY_HAS_PA) - 1) == 0) {
        int idx = module_of_key(name);
        if (idx < 0)
            return 0;
        if (strtol(value, nullptr, 10))
            Transmitter.module_poweramp |= (u8)(1 << idx);
        else
            Transmitter.module_poweramp &= (u8)~(1 << idx);
        return 1;
    }
    return 0;
}

void CONFIG_LoadHardware(void) { CONFIG_IniParse("hardware.ini", hardware_ini_handler, nullptr); }
