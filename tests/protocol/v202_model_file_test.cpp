// A V202 model's "Re-bind" option in the model file: read as its value,
// written back as its text, and a saved file read and saved again is the
// same file.
#include "config/model_fixture.h"

namespace {

class V202ModelFile : public model_test::ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        Transmitter.module_enable[NRF24L01].port = 0xAAAAAAAA;
    }
};

TEST_F(V202ModelFile, ReBindIsReadAndWrittenBack)
{
    const struct {
        const char* text;
        s16 value;
    } cases[] = {{"No", 0}, {"Yes", 1}};
    for (const auto& c : cases) {
        load(std::string("name=Quad\n[radio]\nprotocol=V202\nnum_channels=6\n[protocol_opts]\nRe-bind=") + c.text +
             "\n");
        EXPECT_EQ(Model.protocol, PROTOCOL_V202);
        EXPECT_EQ(Model.proto_opts[0], c.value) << c.text;
        const std::string first = save(2);
        EXPECT_NE(first.find(std::string("[protocol_opts]\nRe-bind=") + c.text + "\n"), std::string::npos) << first;
        load_file(2);
        EXPECT_EQ(save(3), first) << c.text;
    }
}

}  // namespace
