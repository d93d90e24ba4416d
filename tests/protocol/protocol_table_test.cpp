// Every protocol against what the rest of the transmitter relies on: its
// number (model records and settings hold it), its name (the model file's
// word), its module, its command function, its channel order and the
// telemetry family its receivers send. The expectations are written out
// here rather than read from the protocol list, so a row that moved, or a
// column filled in wrong, shows up as the protocol it broke.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <iterator>

#include "config/model_names.h"
#include "protocol/protocol.h"
#include "remap_channels.h"
#include "support/cleared_transmitter.h"
#include "telemetry.h"

namespace {

struct Expected {
    int value;
    enum Protocols protocol;
    const char* name;
    int module;
    ProtoCmdFn cmds;  // built in today; nullptr until the family's code lands
    const u8* order;
    int telemetry;
};

const Expected protocols[] = {
    {0, PROTOCOL_NONE, "None", TX_MODULE_LAST, nullptr, nullptr, TELEM_DEVO},
    {1, PROTOCOL_DEVO, "DEVO", CYRF6936, DEVO_Cmds, EATRG, TELEM_DEVO},
    {2, PROTOCOL_WK2801, "WK2801", CYRF6936, WK2x01_Cmds, EATRG, TELEM_DEVO},
    {3, PROTOCOL_WK2601, "WK2601", CYRF6936, WK2x01_Cmds, EATRG, TELEM_DEVO},
    {4, PROTOCOL_WK2401, "WK2401", CYRF6936, WK2x01_Cmds, EATRG, TELEM_DEVO},
    {5, PROTOCOL_DSM2, "DSM2", CYRF6936, DSM2_Cmds, TAERG, TELEM_DSM},
    {6, PROTOCOL_DSMX, "DSMX", CYRF6936, DSM2_Cmds, TAERG, TELEM_DSM},
    {7, PROTOCOL_J6PRO, "J6Pro", CYRF6936, J6PRO_Cmds, AETRG, TELEM_DEVO},
    {8, PROTOCOL_FLYSKY, "Flysky", A7105, FLYSKY_Cmds, AETRG, TELEM_DEVO},
    {9, PROTOCOL_HUBSAN, "Hubsan4", A7105, HUBSAN_Cmds, AETRG, TELEM_DEVO},
    {10, PROTOCOL_FRSKY2WAY, "Frsky", CC2500, FRSKY2WAY_Cmds, AETRG, TELEM_FRSKY},
    {11, PROTOCOL_FRSKY1WAY, "Frsky-V8", CC2500, FRSKY1WAY_Cmds, AETRG, TELEM_DEVO},
    {12, PROTOCOL_SKYARTEC, "Skyartec", CC2500, SKYARTEC_Cmds, AETRG, TELEM_DEVO},
    {13, PROTOCOL_V202, "V202", NRF24L01, V202_Cmds, AETRG, TELEM_DEVO},
    {14, PROTOCOL_SLT, "SLT", NRF24L01, SLT_Cmds, AETRG, TELEM_DEVO},
    {15, PROTOCOL_HiSky, "HiSky", NRF24L01, HiSky_Cmds, AETRG, TELEM_DEVO},
    {16, PROTOCOL_YD717, "YD717", NRF24L01, YD717_Cmds, AETRG, TELEM_DEVO},
    {17, PROTOCOL_SymaX, "SymaX", NRF24L01, YD717_Cmds, AETRG, TELEM_DEVO},
    {18, PROTOCOL_CFlie, "CFlie", NRF24L01, CFlie_Cmds, AETRG, TELEM_DEVO},
    {19, PROTOCOL_H377, "H377", NRF24L01, H377_Cmds, AETRG, TELEM_DEVO},
    {20, PROTOCOL_HM830, "HM830", NRF24L01, HM830_Cmds, TAERG, TELEM_DEVO},
    {21, PROTOCOL_KN, "KN", NRF24L01, KN_Cmds, TAERG, TELEM_DEVO},
    {22, PROTOCOL_ESKY150, "ESky150", NRF24L01, ESKY150_Cmds, TAERG, TELEM_DEVO},
    {23, PROTOCOL_ESKY, "ESky", NRF24L01, ESKY_Cmds, AETRG, TELEM_DEVO},
    {24, PROTOCOL_PPM, "PPM", TX_MODULE_LAST, PPMOUT_Cmds, nullptr, TELEM_DEVO},
    {25, PROTOCOL_USBHID, "USBHID", TX_MODULE_LAST, USBHID_Cmds, nullptr, TELEM_DEVO},
    {26, PROTOCOL_TESTRF, "TESTRF", TX_MODULE_LAST, TESTRF_Cmds, nullptr, TELEM_DEVO},
};

const char* order_name(const u8* order)
{
    return order == EATRG ? "EATRG" : order == TAERG ? "TAERG" : order == AETRG ? "AETRG" : order ? "other" : "none";
}

// The telemetry record and the transmitter are shared with every other
// test; both are put back.
class ProtocolTable : public ClearedTransmitterTest {
protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        saved_capabilities_ = Telemetry.capabilities;
    }
    void TearDown() override
    {
        Telemetry.capabilities = saved_capabilities_;
        ClearedTransmitterTest::TearDown();
    }

private:
    u16 saved_capabilities_ = 0;
};

TEST_F(ProtocolTable, EveryProtocolHasItsNumberNameModuleCommandsOrderAndTelemetry)
{
    ASSERT_EQ(PROTOCOL_COUNT, (int)std::size(protocols)) << "a protocol was added or lost";
    for (const Expected& c : protocols) {
        SCOPED_TRACE(testing::Message() << "protocol " << c.value << " " << c.name);
        EXPECT_EQ((int)c.protocol, c.value);
        EXPECT_STREQ(ProtocolNames[c.protocol], c.name);
        EXPECT_EQ(get_module(c.protocol), c.module);
        // Clearing any override hands back the built-in entry; PROTOCOL_NONE
        // takes no override and always answers nullptr.
        PROTOCOL_OverrideCmds(c.protocol, nullptr);
        EXPECT_EQ(PROTOCOL_OverrideCmds(c.protocol, nullptr), c.cmds);
        EXPECT_STREQ(order_name(ProtocolChannelMap[c.protocol]), order_name(c.order));
        TELEMETRY_SetType(c.telemetry == TELEM_DSM ? TELEM_FRSKY : TELEM_DSM);  // anything else first
        TELEMETRY_SetTypeByProtocol(c.protocol);
        EXPECT_EQ(TELEMETRY_Type(), c.telemetry);
    }
}

TEST_F(ProtocolTable, TheModelFileReadsEveryNameBackAsItsOwnProtocol)
{
    // The reader matches names ignoring case, first match winning: a new
    // name equal to an old one but for case would hide one of them.
    for (const Expected& c : protocols) {
        EXPECT_EQ(find_word(ProtocolNames, PROTOCOL_COUNT, c.name), c.value) << c.name;
        char upper[32] = {};
        for (size_t i = 0; c.name[i] && i + 1 < sizeof(upper); i++)
            upper[i] = (char)toupper((unsigned char)c.name[i]);
        EXPECT_EQ(find_word(ProtocolNames, PROTOCOL_COUNT, upper), c.value) << upper;
    }
}

TEST_F(ProtocolTable, ValuesOutsideTheListAreNoProtocol)
{
    Transmitter.module_poweramp = 0xFF;
    for (int p : {-1, (int)PROTOCOL_COUNT, 200, INT_MAX}) {
        SCOPED_TRACE(testing::Message() << "protocol " << p);
        EXPECT_EQ(get_module(p), TX_MODULE_LAST);
        EXPECT_EQ(PROTOCOL_HasModule(p), 1) << "needs no module";
        EXPECT_EQ(PROTOCOL_HasPowerAmp(p), 0);
        EXPECT_EQ(PROTOCOL_OverrideCmds(p, DEVO_Cmds), nullptr);
    }
    // A damaged Model.protocol still fits the enumeration's bits.
    for (int p : {(int)PROTOCOL_COUNT, 31}) {
        SCOPED_TRACE(testing::Message() << "protocol " << p);
        TELEMETRY_SetType(TELEM_DSM);
        TELEMETRY_SetTypeByProtocol((enum Protocols)p);
        EXPECT_EQ(TELEMETRY_Type(), TELEM_DEVO);
    }
}

}  // namespace
