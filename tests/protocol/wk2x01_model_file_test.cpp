// WK2601 models in the model file: the channel mode, the collective's
// direction and limit are read by their labels and value texts and
// written back byte for byte; the other two protocols have no options.
#include "config/model_fixture.h"

namespace {

using WkModelFile = model_test::ModelFileTest;

// A model file as the writer lays it out.
std::string model_text(const char* protocol, int channels, const char* options)
{
    return std::string("name=m\nmixermode=Advanced\n[radio]\nprotocol=") + protocol +
           "\nnum_channels=" + std::to_string(channels) + "\ntx_power=150mW\n\n" + options +
           "[safety]\n[gui-128x64]\nSmall-box=2,12,Timer1\nBig-box=2,24,Ch1\nBattery=100,2\n"
           "quickpage1=Channel monitor\n";
}

TEST_F(WkModelFile, OptionsAreReadAndWrittenBackAsTheyStand)
{
    const struct {
        const char* protocol;
        int channels;
        const char* options;
        s16 values[3];
    } cases[] = {
        {"WK2601", 6, "[protocol_opts]\nChan mode=Heli\nCOL Inv=Inverted\nCOL Limit=50\n\n", {1, 1, 50}},
        {"WK2601", 7, "[protocol_opts]\nChan mode=6+1\nCOL Inv=Normal\nCOL Limit=-100\n\n", {2, 0, -100}},
        {"WK2601", 6, "[protocol_opts]\nChan mode=5+1\nCOL Inv=Normal\nCOL Limit=0\n\n", {0, 0, 0}},
        {"WK2801", 8, "", {0, 0, 0}},
        {"WK2401", 4, "", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::string text = model_text(c.protocol, c.channels, c.options);
        EXPECT_EQ(load(text), "") << c.options;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Model.proto_opts[i], c.values[i]) << c.options << ", option " << i;
        const std::string written = save();
        EXPECT_EQ(written, text) << model_test::first_difference(text, written);
    }
}

}  // namespace
