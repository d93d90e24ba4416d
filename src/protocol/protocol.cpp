// The protocol registry: names, the module each protocol needs, and the
// routing of the shared chip select to a module.
#include "protocol/protocol.h"

#include "target.h"
#include "config/tx.h"

const char* const MODULE_NAME[TX_MODULE_LAST] = {"CYRF6936", "A7105", "CC2500", "NRF24l01", "MultiMod"};

const char* const ProtocolNames[PROTOCOL_COUNT] = {
    "None",    "DEVO",  "WK2801", "WK2601", "WK2401",   "DSM2",     "DSMX",     "J6Pro",  "Flysky",
    "Hubsan4", "Frsky", "Frsky-V8", "Skyartec", "V202", "SLT",      "HiSky",    "YD717",  "SymaX",
    "CFlie",   "H377",  "HM830",  "KN",     "ESky150",  "ESky",     "PPM",      "USBHID", "TESTRF",
};

int get_module(int protocol)
{
    if (protocol >= PROTOCOL_DEVO && protocol <= PROTOCOL_J6PRO)
        return CYRF6936;
    if (protocol >= PROTOCOL_FLYSKY && protocol <= PROTOCOL_HUBSAN)
        return A7105;
    if (protocol >= PROTOCOL_FRSKY2WAY && protocol <= PROTOCOL_SKYARTEC)
        return CC2500;
    if (protocol >= PROTOCOL_V202 && protocol <= PROTOCOL_ESKY)
        return NRF24L01;
    return TX_MODULE_LAST;
}

int PROTOCOL_HasModule(int protocol)
{
    int m = get_module(protocol);
    return m == TX_MODULE_LAST || Transmitter.module_enable[m].port != 0;
}

int PROTOCOL_HasPowerAmp(int protocol)
{
    int m = get_module(protocol);
    return m != TX_MODULE_LAST && (Transmitter.module_poweramp & (1 << m)) != 0;
}

int PROTOCOL_SetSwitch(int module)
{
    if (Transmitter.module_enable[MULTIMOD].port == 0)
        return 0;
    u8 toggle = (u8)SPI_ProtoGetPinConfig(module, CSN_PIN);
    u8 set = (u8)SPI_ProtoGetPinConfig(module, ENABLED_PIN);
    for (int i = 0; i < MULTIMOD; i++) {
        if (i == module)
            continue;
        set |= (u8)(SPI_ProtoGetPinConfig(i, DISABLED_PIN) | SPI_ProtoGetPinConfig(i, CSN_PIN));
    }
    return SPI_ConfigSwitch((u8)(toggle | set), (u8)(set & ~toggle));
}
