// A KN model's two options in the model file: read as their values,
// written back as their texts, and a saved file read and saved again is
// the same file. A CFlie model, which has no options, keeps none.
#include "config/model_fixture.h"
#include "support/console_capture.h"

namespace {

class KnModelFile : public model_test::ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
    }
};

TEST_F(KnModelFile, OptionsAreReadAndWrittenBack)
{
    const struct {
        const char* rebind;
        const char* use_1mbps;
        s16 v0, v1;
    } cases[] = {{"No", "No", 0, 0}, {"Yes", "No", 1, 0}, {"No", "Yes", 0, 1}, {"Yes", "Yes", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rebind << " " << c.use_1mbps);
        const std::string opts = std::string("[protocol_opts]\nRe-bind=") + c.rebind + "\n1Mbps=" + c.use_1mbps + "\n";
        load("name=Heli\n[radio]\nprotocol=KN\nnum_channels=8\n" + opts);
        EXPECT_EQ(Model.protocol, PROTOCOL_KN);
        EXPECT_EQ(Model.proto_opts[0], c.v0);
        EXPECT_EQ(Model.proto_opts[1], c.v1);
        const std::string first = save(2);
        EXPECT_NE(first.find(opts), std::string::npos) << first;
        load_file(2);
        EXPECT_EQ(save(3), first);
    }
}

TEST_F(KnModelFile, CflieHasNoOptions)
{
    load("name=Crazy\n[radio]\nprotocol=CFlie\nnum_channels=4\nfixed_id=180\n");
    EXPECT_EQ(Model.protocol, PROTOCOL_CFlie);
    EXPECT_EQ(Model.fixed_id, 180u);
    const std::string first = save(2);
    EXPECT_EQ(first.find("[protocol_opts]"), std::string::npos) << first;
    load_file(2);
    EXPECT_EQ(save(3), first);
    // Unloaded here: its command function announces each call, the stop too.
    ConsoleCapture console;
    PROTOCOL_DeInit();
    Model.protocol = PROTOCOL_NONE;
    PROTOCOL_Load(1);
    console.finish();
}

}  // namespace
