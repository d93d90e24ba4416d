#pragma once
// Model file tests run in a fresh folder laid out as the firmware's file
// system (models, layout, template, modelico), with a cleared transmitter
// and a stand-in protocol whose options, channel counts and power
// amplifier are known. The records and the protocol are put back after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/model.h"
#include "config/model_check.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "support/console_capture.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "telemetry.h"

namespace model_test {

// The option list of the stand-in protocol: a list, a numeric group with
// steps, a numeric group without, a second list and a fifth group the
// record has no room for.
inline const char* fake_opts[] = {
    "Telemetry", "On",     "Off",  nullptr,              //
    "Center PW", "1000",   "1800", "3276810", nullptr,   //
    "Period",    "-20",    "20",   nullptr,              //
    "Polarity",  "Normal", "Inverted", "Both", nullptr,  //
    "Spare",     "A",      "B",    nullptr,              //
    nullptr,
};

inline const void* fake_cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_NUMCHAN:         return (const void*)(intptr_t)10;
    case PROTOCMD_DEFAULT_NUMCHAN: return (const void*)(intptr_t)7;
    case PROTOCMD_GETOPTIONS:      return fake_opts;
    default:                       return nullptr;
    }
}

inline std::string source_path(const std::string& rel) { return std::string(VELMORA_SOURCE_DIR) + "/" + rel; }

inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// The layout every test folder starts with as "layout/default.ini".
inline const char* const default_layout =
    "[gui-128x64]\n"
    "Small-box=2,12,Timer1\n"
    "Big-box=2,24,Ch1\n"
    "Battery=100,2\n"
    "quickpage1=Channel monitor\n";

class ModelFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_tx_ = Transmitter;
        saved_model_ = Model;
        memset(&Transmitter, 0, sizeof(Transmitter));
        // DEVO stands in: its module fitted with a power amplifier.
        Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
        Transmitter.module_poweramp = 1 << CYRF6936;
        Transmitter.mode = MODE_2;
        PROTOCOL_OverrideCmds(PROTOCOL_DEVO, fake_cmds);

        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        char tmpl[] = "/tmp/velmora_model_XXXXXX";
        dir_ = mkdtemp(tmpl);
        for (const char* sub : {"models", "layout", "template", "modelico", "media"})
            std::filesystem::create_directory(dir_ + "/" + sub);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        write_text("layout/default.ini", default_layout);
    }

    void TearDown() override
    {
        EMU_FailSavesAfter(-1);
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        PROTOCOL_DeInit();
        PROTOCOL_OverrideCmds(PROTOCOL_DEVO, nullptr);
        Model.protocol = PROTOCOL_NONE;
        PROTOCOL_Load(1);
        TELEMETRY_SetType(TELEM_DEVO);
        Transmitter = saved_tx_;
        Model = saved_model_;
    }

    // Writes `text` as model `n`, loads it and returns the console lines.
    // Every model the reader leaves must keep the mixer's invariants.
    std::string load(const std::string& text, u8 n = 1)
    {
        write_text(model_path(n), text);
        return load_file(n);
    }

    std::string load_file(u8 n)
    {
        ConsoleCapture console;
        CONFIG_ReadModel(n);
        std::string out = console.finish();
        char why[120];
        EXPECT_TRUE(MIXER_CheckModel(&Model, why, sizeof(why))) << why << "\nconsole:\n" << out;
        EXPECT_FALSE(MIXER_EditInProgress()) << "the load left the channel computation stopped";
        return out;
    }

    // Saves the current model as model `n` and returns the file.
    std::string save(u8 n = 2)
    {
        ConsoleCapture console;
        EXPECT_EQ(CONFIG_WriteModel(n), 1) << console.finish();
        return read_text(model_path(n));
    }

    static std::string model_path(u8 n)
    {
        return n == 0 ? std::string("models/default.ini") : "models/model" + std::to_string(n) + ".ini";
    }

private:
    struct Transmitter saved_tx_;
    struct Model saved_model_;
    std::string previous_, dir_;
};

// The first line where two texts differ, for failure messages.
inline std::string first_difference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; line++) {
        bool he = (bool)std::getline(e, le), ha = (bool)std::getline(a, la);
        if (!he && !ha)
            return "texts differ only in their final newline";
        if (le != la || he != ha)
            return "line " + std::to_string(line) + ": expected '" + (he ? le : "<end>") + "', got '" +
                   (ha ? la : "<end>") + "'";
    }
}

// Where two model records first differ: the byte and the field it is in.
inline std::string record_difference(const struct Model& a, const struct Model& b)
{
    struct Field {
        const char* name;
        size_t offset;
    };
#define MODEL_FIELD_AT(f) {#f, offsetof(struct Model, f)}
    static const Field fields[] = {
        MODEL_FIELD_AT(name),       MODEL_FIELD_AT(icon),          MODEL_FIELD_AT(type),
        MODEL_FIELD_AT(protocol),   MODEL_FIELD_AT(proto_opts),    MODEL_FIELD_AT(num_channels),
        MODEL_FIELD_AT(num_ppmin),  MODEL_FIELD_AT(ppmin_centerpw), MODEL_FIELD_AT(ppmin_deltapw),
        MODEL_FIELD_AT(train_sw),   MODEL_FIELD_AT(ppm_map),       MODEL_FIELD_AT(fixed_id),
        MODEL_FIELD_AT(tx_power),   MODEL_FIELD_AT(swash_type),    MODEL_FIELD_AT(swash_invert),
        MODEL_FIELD_AT(swashmix),   MODEL_FIELD_AT(trims),         MODEL_FIELD_AT(mixers),
        MODEL_FIELD_AT(limits),     MODEL_FIELD_AT(virtname),      MODEL_FIELD_AT(timer),
        MODEL_FIELD_AT(templates),  MODEL_FIELD_AT(pagecfg2),      MODEL_FIELD_AT(safety),
        MODEL_FIELD_AT(telem_alarm), MODEL_FIELD_AT(telem_alarm_val), MODEL_FIELD_AT(telem_flags),
        MODEL_FIELD_AT(mixer_mode), MODEL_FIELD_AT(permanent_timer),
    };
#undef MODEL_FIELD_AT
    const u8* pa = (const u8*)&a;
    const u8* pb = (const u8*)&b;
    for (size_t i = 0; i < sizeof(struct Model); i++) {
        if (pa[i] == pb[i])
            continue;
        const char* field = "?";
        size_t start = 0;
        for (const Field& f : fields)
            if (f.offset <= i) {
                field = f.name;
                start = f.offset;
            }
        return "byte " + std::to_string(i) + " (" + field + " + " + std::to_string(i - start) + "): " +
               std::to_string(pa[i]) + " vs " + std::to_string(pb[i]);
    }
    return "records are equal";
}

}  // namespace model_test
