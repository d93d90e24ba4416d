// A FrSky two-way model in its file: the protocol's options are read by
// their labels and written back byte for byte, and a telemetry alarm on
// the RPM keeps the source name "RPM-1" that files rely on.
#include "config/model_fixture.h"

namespace model_test {
namespace {

class FrskyModelFile : public ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        Transmitter.module_enable[CC2500].port = 0xAAAAAAAA;
    }
};

TEST_F(FrskyModelFile, OptionsAndAnRpmAlarmAreReadAndWrittenBackByteForByte)
{
    // What the writer itself makes of such a model: written once and read
    // back, it must then come out unchanged.
    load("name=Frsky model\n[radio]\nprotocol=Frsky\nnum_channels=8\n[protocol_opts]\nTelemetry=Off\n"
         "Freq-Fine=-3\nFreq-Course=127\n[telemalarm1]\nsource=RPM-1\nabove=0\nvalue=12000\n");
    EXPECT_EQ(Model.protocol, PROTOCOL_FRSKY2WAY);
    EXPECT_EQ(Model.proto_opts[0], 1) << "Off is the second value";
    EXPECT_EQ(Model.proto_opts[1], -3);
    EXPECT_EQ(Model.proto_opts[2], 127);
    EXPECT_EQ(Model.telem_alarm[0], TELEM_FRSKY_RPM);
    EXPECT_EQ(Model.telem_alarm_val[0], 12000);
    const std::string written = save(2);
    for (const char* line : {"[protocol_opts]\nTelemetry=Off\nFreq-Fine=-3\nFreq-Course=127\n",
                             "[telemalarm1]\nsource=RPM-1\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\nin\n" << written;
    ASSERT_EQ(load_file(2), "");
    EXPECT_EQ(save(3), written) << first_difference(written, read_text(model_path(3)));
}

// The trim options reach the chip as signed bytes: a value from a file
// must stay within them.
TEST_F(FrskyModelFile, ATrimOutsideItsRangeIsHeldToIt)
{
    load("name=m\n[radio]\nprotocol=Frsky\n[protocol_opts]\nFreq-Fine=200\nFreq-Course=-128\n");
    EXPECT_EQ(Model.proto_opts[1], 127);
    EXPECT_EQ(Model.proto_opts[2], -127);
}

}  // namespace
}  // namespace model_test
