// Models of the A7105 protocols in the model file: their options are read
// by their labels and value texts and written back byte for byte.
#include "config/model_fixture.h"

namespace {

class A7105ModelFile : public model_test::ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        Transmitter.module_enable[A7105].port = 0xAAAAAAAA;
    }

    // A model file as the writer lays it out, with the radio section's
    // protocol and channel count and the options section's lines.
    static std::string model_text(const char* protocol, int channels, const char* options)
    {
        return std::string("name=m\nmixermode=Advanced\n[radio]\nprotocol=") + protocol +
               "\nnum_channels=" + std::to_string(channels) + "\ntx_power=150mW\n\n[protocol_opts]\n" + options +
               "\n[safety]\n[gui-128x64]\nSmall-box=2,12,Timer1\nBig-box=2,24,Ch1\nBattery=100,2\n"
               "quickpage1=Channel monitor\n";
    }
};

TEST_F(A7105ModelFile, OptionsAreReadAndWrittenBackAsTheyStand)
{
    const struct {
        const char* protocol;
        int channels;
        const char* options;
        s16 values[2];
    } cases[] = {
        {"Flysky", 8, "WLToys V9x9=On\n", {1, 0}},
        {"Flysky", 4, "WLToys V9x9=Off\n", {0, 0}},
        {"Hubsan4", 7, "vTX MHz=5700\nTelemetry=Off\n", {5700, 1}},
        {"Hubsan4", 6, "vTX MHz=5945\nTelemetry=On\n", {5945, 0}},
    };
    for (const auto& c : cases) {
        const std::string text = model_text(c.protocol, c.channels, c.options);
        EXPECT_EQ(load(text), "") << c.options;
        EXPECT_EQ(Model.proto_opts[0], c.values[0]) << c.options;
        EXPECT_EQ(Model.proto_opts[1], c.values[1]) << c.options;
        const std::string written = save();
        EXPECT_EQ(written, text) << model_test::first_difference(text, written);
    }
}

// A Hubsan model saved before it ever ran carries no frequency: it is
// written with the default the protocol fills in, and reads back as that.
TEST_F(A7105ModelFile, HubsanWithoutOptionsIsWrittenWithTheDefaultFrequency)
{
    EXPECT_EQ(load("name=m\n[radio]\nprotocol=Hubsan4\nnum_channels=7\n"), "");
    const std::string expected = model_text("Hubsan4", 7, "vTX MHz=5885\nTelemetry=On\n");
    const std::string written = save();
    EXPECT_EQ(written, expected) << model_test::first_difference(expected, written);
    EXPECT_EQ(load(written), "");
    EXPECT_EQ(Model.proto_opts[0], 5885);
}

}  // namespace
