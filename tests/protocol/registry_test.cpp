// The protocol registry: names, modules and module presence.
#include <gtest/gtest.h>

#include <cstring>

#include "config/tx.h"
#include "protocol/protocol.h"
#include "support/cleared_transmitter.h"
#include "target.h"

namespace {

// Checks the lookups that lead from a protocol number to its name, radio module and command
// function, and from there to whether the hardware is fitted. Names, modules and command functions
// come from fixed tables, while presence, amplifier and switch answers depend on Transmitter. Each
// test starts with that record cleared, so a module counts as absent until the test gives it a
// port.
class Registry : public ClearedTransmitterTest {};

TEST_F(Registry, NamesAndModules)
{
    const struct {
        int protocol;
        const char* name;
        int module;
    } cases[] = {
        {PROTOCOL_NONE, "None", TX_MODULE_LAST},    {PROTOCOL_DEVO, "DEVO", CYRF6936},
        {PROTOCOL_J6PRO, "J6Pro", CYRF6936},        {PROTOCOL_FLYSKY, "Flysky", A7105},
        {PROTOCOL_HUBSAN, "Hubsan4", A7105},        {PROTOCOL_FRSKY2WAY, "Frsky", CC2500},
        {PROTOCOL_SKYARTEC, "Skyartec", CC2500},    {PROTOCOL_V202, "V202", NRF24L01},
        {PROTOCOL_ESKY, "ESky", NRF24L01},          {PROTOCOL_PPM, "PPM", TX_MODULE_LAST},
        {PROTOCOL_USBHID, "USBHID", TX_MODULE_LAST}, {PROTOCOL_TESTRF, "TESTRF", TX_MODULE_LAST},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(ProtocolNames[c.protocol], c.name) << c.protocol;
        EXPECT_EQ(get_module(c.protocol), c.module) << c.protocol;
    }
    // Numbers just outside the list, at either end, answer as a protocol without a module.
    EXPECT_EQ(get_module(PROTOCOL_COUNT), TX_MODULE_LAST);
    EXPECT_EQ(get_module(-1), TX_MODULE_LAST);
    for (int p = 0; p < PROTOCOL_COUNT; p++)
        ASSERT_NE(ProtocolNames[p], nullptr) << p;
    // The comparison is case-sensitive, and this name has a small l before the 01.
    EXPECT_STREQ(MODULE_NAME[NRF24L01], "NRF24l01");
}

TEST_F(Registry, CommandFunctions)
{
    // Overriding with null hands back the built-in entry and keeps it.
    EXPECT_EQ(PROTOCOL_OverrideCmds(PROTOCOL_DEVO, nullptr), DEVO_Cmds);
    EXPECT_EQ(PROTOCOL_OverrideCmds(PROTOCOL_NONE, DEVO_Cmds), nullptr) << "None has no command function";
    EXPECT_EQ(PROTOCOL_OverrideCmds(PROTOCOL_COUNT, DEVO_Cmds), nullptr);
    // Asked again after the refused calls, to show that the DEVO entry is still in place.
    EXPECT_EQ(PROTOCOL_OverrideCmds(PROTOCOL_DEVO, nullptr), DEVO_Cmds);
}

TEST_F(Registry, PresenceAndAmplifier)
{
    // Flysky uses the A7105, which now has a port; DEVO uses the CYRF6936, whose port is still
    // cleared.
    Transmitter.module_enable[A7105].port = 0xAAAAAAAA;
    // The amplifier mask has one bit for each module, at the module's number. CC2500 gets its bit
    // but no port, which makes the FRSKY1WAY check below meaningful.
    Transmitter.module_poweramp = (1 << A7105) | (1 << CC2500);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_FLYSKY), 1);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_DEVO), 0);
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_PPM), 1) << "needs no module";
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_HUBSAN), 1);
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_FRSKY1WAY), 1) << "the bit alone decides";
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_V202), 0);
    // Even with these bits all set, a protocol whose module is TX_MODULE_LAST has no amplifier.
    Transmitter.module_poweramp = 0xFF;
    EXPECT_EQ(PROTOCOL_HasPowerAmp(PROTOCOL_USBHID), 0) << "no radio module";
}

TEST_F(Registry, SwitchOnlyWhenFitted)
{
    EXPECT_EQ(PROTOCOL_SetSwitch(CYRF6936), 0);
    EXPECT_EQ(PROTOCOL_SetSwitch(TX_MODULE_LAST), 0);
    // The port of MULTIMOD decides the answer, not that of the module asked for: CYRF6936 has no
    // port here and still gets 1.
    Transmitter.module_enable[MULTIMOD].port = 0xBBBBBBBB;
    EXPECT_EQ(PROTOCOL_SetSwitch(CYRF6936), 1);
    EXPECT_EQ(PROTOCOL_SetSwitch(TX_MODULE_LAST), 1);
}

}  // namespace
