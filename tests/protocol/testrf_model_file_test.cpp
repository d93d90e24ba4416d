// A radio test model in the model file: the radio by its name, the
// numbers as they stand; a file written by the transmitter reads and
// writes back byte for byte, the unset 0s included, and values outside
// their ranges are read at their bounds, so the file written back holds
// what the test uses and stays as it is from then on.
#include "config/model_fixture.h"

namespace {

using TestRfModelFile = model_test::ModelFileTest;

// A model file as the writer lays it out.
std::string model_text(const std::string& options)
{
    return "name=m\nmixermode=Advanced\n[radio]\nprotocol=TESTRF\nnum_channels=6\ntx_power=150mW\n\n"
           "[protocol_opts]\n" + options + "\n[safety]\n[gui-128x64]\nSmall-box=2,12,Timer1\nBig-box=2,24,Ch1\n"
           "Battery=100,2\nquickpage1=Channel monitor\n";
}

TEST_F(TestRfModelFile, OptionsInRangeAndUnsetRoundTripByteForByte)
{
    const struct {
        const char* options;
        s16 values[4];
    } cases[] = {
        {"Radio=CYRF6936\nTx Power=0\nRF Channel=0\nRate(ms)=0\n", {0, 0, 0, 0}},
        {"Radio=A7105\nTx Power=3\nRF Channel=42\nRate(ms)=20\n", {1, 3, 42, 20}},
        {"Radio=CC2500\nTx Power=7\nRF Channel=85\nRate(ms)=50\n", {2, 7, 85, 50}},
        {"Radio=NRF24L01\nTx Power=1\nRF Channel=1\nRate(ms)=5\n", {3, 1, 1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string text = model_text(c.options);
        EXPECT_EQ(load(text), "");
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(Model.proto_opts[i], c.values[i]) << "option " << i;
        const std::string written = save();
        EXPECT_EQ(written, text) << model_test::first_difference(text, written);
    }
}

TEST_F(TestRfModelFile, ValuesOutsideTheirRangesAreReadAtTheirBoundsAndThenKept)
{
    const struct {
        const char* options;
        const char* written;
        const char* console;
    } cases[] = {
        {"Radio=CC2500\nTx Power=9\nRF Channel=200\nRate(ms)=70\n",
         "Radio=CC2500\nTx Power=7\nRF Channel=85\nRate(ms)=50\n", ""},
        {"Radio=A7105\nTx Power=-1\nRF Channel=-4\nRate(ms)=2\n",
         "Radio=A7105\nTx Power=0\nRF Channel=1\nRate(ms)=5\n", ""},
        // A radio that is not in the list keeps the unset value, 0.
        {"Radio=BK2421\nTx Power=2\nRF Channel=99999\nRate(ms)=-99999\n",
         "Radio=CYRF6936\nTx Power=2\nRF Channel=85\nRate(ms)=5\n",
         "Unknown protocol option 'BK2421' for 'Radio'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(load(model_text(c.options)), c.console);
        const std::string expected = model_text(c.written);
        const std::string written = save(2);
        EXPECT_EQ(written, expected) << model_test::first_difference(expected, written);
        load_file(2);
        EXPECT_EQ(save(3), expected) << "the file written back reads and writes the same";
    }
}

}  // namespace
