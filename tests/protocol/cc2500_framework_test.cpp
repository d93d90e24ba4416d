// The CC2500 protocols through the framework, as the model page and
// start-up reach them: the registry's answers, the module survey, a start
// and a bind requested with PROTOCOL_Bind (the model page's Bind button).
#include "protocol/cc2500_fixture.h"

namespace {

using Cc2500Framework = Cc2500Test;

TEST_F(Cc2500Framework, TheRegistryAnswersForEachProtocol)
{
    const struct {
        enum Protocols protocol;
        int numchan, default_numchan, telemetry;
        bool options;
    } cases[] = {
        {PROTOCOL_FRSKY2WAY, 8, 8, PROTO_TELEM_ON, true},
        {PROTOCOL_FRSKY1WAY, 8, 4, PROTO_TELEM_UNSUPPORTED, false},
        {PROTOCOL_SKYARTEC, 7, 7, PROTO_TELEM_UNSUPPORTED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ProtocolNames[c.protocol]);
        Model.protocol = c.protocol;
        Model.fixed_id = 4242;
        PROTOCOL_Load(1);
        EXPECT_EQ(PROTOCOL_NumChannels(), c.numchan);
        EXPECT_EQ(PROTOCOL_DefaultNumChannels(), c.default_numchan);
        EXPECT_EQ(PROTOCOL_GetTelemetryState(), c.telemetry);
        EXPECT_EQ(PROTOCOL_GetOptions() != nullptr, c.options);
        EXPECT_EQ(PROTOCOL_CurrentID(), 4242u);
        EXPECT_EQ(PROTOCOL_AutoBindEnabled(), 0) << "the model page shows Bind, not Re-Init";
    }
}

TEST_F(Cc2500Framework, TheSurveyFindsTheModuleThroughTheFirstProtocol)
{
    Model.protocol = PROTOCOL_NONE;
    ConsoleCapture console;
    PROTOCOL_InitModules();
    console.finish();
    EXPECT_NE(Transmitter.module_enable[CC2500].port, 0u) << "the CC2500 answered its reset";
    EXPECT_EQ(PROTOCOL_HasModule(PROTOCOL_SKYARTEC), 1);
    PROTOCOL_DeInit();
}

// Started bound, FrSky sends data; the Bind button restarts it in binding
// without a time limit, and its packets become bind packets on channel 0.
TEST_F(Cc2500Framework, TheBindButtonRestartsFrskyInBinding)
{
    const struct {
        enum Protocols protocol;
        u8 data_first, bind_first;  // bytes 0 and 1 of each kind
        u8 data_second, bind_second;
    } cases[] = {
        {PROTOCOL_FRSKY2WAY, 0x11, 0x11, 0x25, 0x03},
        {PROTOCOL_FRSKY1WAY, 0x0E, 0x0E, 0x25, 0x03},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ProtocolNames[c.protocol]);
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
        Model.protocol = c.protocol;
        SpiLog log;
        ConsoleCapture console;
        PROTOCOL_Init(1);
        run_until(10000);
        ASSERT_EQ(sent(log).size(), 1u);
        EXPECT_EQ(sent(log)[0].bytes[0], c.data_first);
        EXPECT_EQ(sent(log)[0].bytes[1], c.data_second);
        EXPECT_EQ(PROTOCOL_Binding(), 0u);

        log.clear();
        PROTOCOL_Bind();
        EXPECT_EQ(PROTOCOL_Binding(), 0xFFFFFFFFu);
        run_until(20000);
        ASSERT_EQ(sent(log).size(), 1u) << "the first bind packet 10 ms after the request";
        EXPECT_EQ(sent(log)[0].at, 20000u);
        EXPECT_EQ(sent(log)[0].bytes[0], c.bind_first);
        EXPECT_EQ(sent(log)[0].bytes[1], c.bind_second);
        EXPECT_EQ(sent(log)[0].channel, 0);
        console.finish();
        PROTOCOL_DeInit();
    }
}

// Skyartec binds on every start; the Bind button is one more start.
TEST_F(Cc2500Framework, TheBindButtonRestartsSkyartecWithABindPacket)
{
    Model.protocol = PROTOCOL_SKYARTEC;
    SpiLog log;
    PROTOCOL_Init(1);
    run_until(16000);
    ASSERT_EQ(sent(log).size(), 2u);
    EXPECT_EQ(sent(log)[0].bytes.size(), 12u);
    EXPECT_EQ(sent(log)[1].bytes.size(), 20u);
    log.clear();
    PROTOCOL_Bind();
    EXPECT_EQ(PROTOCOL_Binding(), 0u) << "the framework's bind state is not used";
    run_until(26000);
    ASSERT_EQ(sent(log).size(), 1u);
    EXPECT_EQ(sent(log)[0].at, 26000u);
    EXPECT_EQ(sent(log)[0].bytes.size(), 12u);
    PROTOCOL_DeInit();
}

}  // namespace
