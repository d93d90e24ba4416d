// A DSM model's telemetry option in the model file: read by its value text
// and written back byte for byte, for both values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/model.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "support/console_capture.h"
#include "telemetry.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored, and a file that can't be opened gives an empty string,
// so the comparison fails instead of throwing.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs in a temporary copy of the built filesystem, because the config code is given no path and
// the test overwrites a model by relative path.
class DsmModelFile : public testing::Test {
protected:
    void SetUp() override
    {
        saved_tx_ = Transmitter;
        saved_model_ = Model;
        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        // A writable array, since mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/velmora_dsm_model_XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::error_code ec;
        fs::copy(VELMORA_BUILD_DIR "/filesystem/deri7z", dir_, fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ConsoleCapture console;
        CONFIG_LoadTx();  // the CYRF6936 module fitted
        console.finish();
    }
    void TearDown() override
    {
        // Leave the directory before deleting it.
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
        std::error_code ec;
        fs::remove_all(dir_, ec);
        PROTOCOL_DeInit();
        Model.protocol = PROTOCOL_NONE;
        PROTOCOL_Load(1);
        TELEMETRY_SetType(TELEM_DEVO);
        // Restored last, as the steps above set Model.protocol to none.
        Transmitter = saved_tx_;
        Model = saved_model_;
    }

private:
    struct Transmitter saved_tx_;
    struct Model saved_model_;
    std::string previous_, dir_;
};

TEST_F(DsmModelFile, TelemetryOptionReadsAndWritesBackExactly)
{
    const struct {
        const char* protocol;
        const char* value;
        // The value's position in the option list: Off 0, On 1. The cases go 1, 0, 1, so a stale
        // value from the case before shows up.
        s16 stored;
    } cases[] = {{"DSMX", "On", 1}, {"DSM2", "Off", 0}, {"DSM2", "On", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " " << c.value);
        const std::string text = std::string("name=Telem\nmixermode=Advanced\n[radio]\nprotocol=") + c.protocol +
                                 "\nnum_channels=8\ntx_power=100mW\n\n[protocol_opts]\nTelemetry=" + c.value +
                                 "\n\n[safety]\n[gui-128x64]\nBig-box=40,15,Timer1\nBattery=102,1\n";
        {
            // The inner block closes the stream, flushing the text before CONFIG_ReadModel runs.
            std::ofstream out("models/model4.ini", std::ios::binary | std::ios::trunc);
            out << text;
        }
        ConsoleCapture console;
        CONFIG_ReadModel(4);
        EXPECT_EQ(console.finish(), "");
        EXPECT_EQ(Model.proto_opts[0], c.stored);
        EXPECT_EQ(PROTOCOL_GetTelemetryState(), c.stored ? PROTO_TELEM_ON : PROTO_TELEM_OFF);
        // Checked first: a write that failed without touching the file would leave the input
        // there, and the comparison would pass.
        ASSERT_EQ(CONFIG_WriteModel(4), 1);
        EXPECT_EQ(read_text("models/model4.ini"), text);
    }
}

}  // namespace
