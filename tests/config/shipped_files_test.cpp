// The model, template and layout files the transmitter ships with, read by
// the real readers in a copy of the generated file system (with its
// hardware file): each loads without a message, a model loads unchanged and
// writes back to the very bytes shipped, and the helicopter template makes a
// model that standard mode accepts.
//
// VELMORA_UPDATE_GOLDEN=1 writes the writer's form of each shipped model and
// layout back into data/deri7z instead of comparing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/model_check.h"
#include "config/tx.h"
#include "buttons.h"
#include "inputs.h"
#include "mixer.h"
#include "mixer_standard.h"
#include "config/layout_elem.h"
#include "protocol/protocol.h"
#include "support/console_capture.h"
#include "telemetry.h"

namespace fs = std::filesystem;

namespace {

// This points into the source tree, not into the temporary copy: reading it gives the expected
// text, and in update mode it is also where the new text goes.
const std::string SHIPPED = VELMORA_SOURCE_DIR "/data/deri7z";

// Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot be
// opened gives an empty string, so callers that need the file check for that.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Only the presence of the variable counts: setting it to 0 or to nothing still turns updating on.
bool updating() { return getenv("VELMORA_UPDATE_GOLDEN") != nullptr; }

// The shipped files of one folder, sorted.
std::vector<std::string> shipped(const std::string& folder)
{
    // Directory iteration has no defined order; sorting makes runs and their failure messages
    // repeatable.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(SHIPPED + "/" + folder))
        if (e.path().extension() == ".ini")
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string first_difference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; line++) {
        // A getline that starts at the end of the stream fails and leaves the old text in its
        // string. With "a" against "a\na", le still holds "a" on the second round and equals la,
        // so only he != ha reveals the missing line.
        bool he = (bool)std::getline(e, le), ha = (bool)std::getline(a, la);
        if (!he && !ha)
            return "the texts differ only in their final newline";
        if (le != la || he != ha)
            return "line " + std::to_string(line) + ": shipped '" + (he ? le : "<end>") + "', written '" +
                   (ha ? la : "<end>") + "'";
    }
}

// Each test runs inside its own temporary copy of the file system, because the readers and writers
// use paths relative to the working directory. The global Transmitter and Model are saved before
// and restored after, so other tests in the process see no change.
class ShippedFiles : public testing::Test {
protected:
    void SetUp() override
    {
        saved_tx_ = Transmitter;
        saved_model_ = Model;
        char buf[4096];
        previous_ = getcwd(buf, sizeof(buf)) ? buf : ".";
        char tmpl[] = "/tmp/velmora_shipped_XXXXXX";
        // mkdtemp fills in the six X's in place, so tmpl must be a writable array and not a
        // pointer to a literal.
        dir_ = mkdtemp(tmpl);
        std::error_code ec;
        fs::copy(VELMORA_BUILD_DIR "/filesystem/deri7z", dir_, fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        // The build's copy may be older than the sources: the shipped files
        // under test are the ones in data/.
        for (const char* folder : {"models", "template", "layout"}) {
            // The folder is removed first so that a file since deleted from data/ cannot survive
            // from the build's copy.
            fs::remove_all(dir_ + "/" + folder, ec);
            fs::copy(SHIPPED + "/" + folder, dir_ + "/" + folder, fs::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << ec.message();
        }
        // From here on a relative path such as "models/model1.ini" means the temporary copy. This
        // has to come before CONFIG_LoadTx, which would otherwise look in the wrong directory.
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        ConsoleCapture console;
        CONFIG_LoadTx();  // the shipped hardware file: modules and amplifiers
        console.finish();
    }

    // The working directory is left before it is deleted. The saved records go back last, since
    // Model.protocol is overwritten on the way to unloading the protocol.
    void TearDown() override
    {
        if (chdir(previous_.c_str()) != 0)
            perror("chdir");
        std::error_code ec;
        fs::remove_all(dir_, ec);
        PROTOCOL_DeInit();
        Model.protocol = PROTOCOL_NONE;
        PROTOCOL_Load(1);
        TELEMETRY_SetType(TELEM_DEVO);
        Transmitter = saved_tx_;
        Model = saved_model_;
    }

    // The reader's return value is dropped: tests judge a load by its console output, where an
    // empty string means no complaint.
    static std::string read_model(u8 n)
    {
        ConsoleCapture console;
        CONFIG_ReadModel(n);
        return console.finish();
    }

    // Number 0 is the defaults file and has a name of its own; 7 gives "models/model7.ini".
    static std::string model_file(u8 n)
    {
        return n == 0 ? std::string("models/default.ini") : "models/model" + std::to_string(n) + ".ini";
    }

    // Returns an empty string for a valid model and the checker's reason otherwise, so that a
    // failed comparison with "" prints the reason.
    static std::string invariants()
    {
        char why[120] = "";
        return MIXER_CheckModel(&Model, why, sizeof(why)) ? "" : why;
    }

    static int count_mixers(unsigned dest)
    {
        // The copied mixers are scratch; only the number returned matters. The array has room for
        // the whole model, so the count is not cut short by the limit passed.
        struct Mixer m[NUM_MIXERS];
        return MIXER_GetMixers((int)dest, m, NUM_MIXERS);
    }

private:
    struct Transmitter saved_tx_;
    struct Model saved_model_;
    std::string previous_, dir_;
};

TEST_F(ShippedFiles, ModelsLoadUnchangedAndWriteBackAsShipped)
{
    // Covers the defaults file, 0, and the ten numbered models.
    for (u8 n = 0; n <= 10; n++) {
        const std::string path = model_file(n);
        // The expected text comes from the source tree, while read_model below reads the temporary
        // copy of the same file.
        const std::string text = read_text(SHIPPED + "/" + path);
        ASSERT_FALSE(text.empty()) << path << " is not shipped";
        EXPECT_EQ(read_model(n), "") << path;
        EXPECT_EQ(invariants(), "") << path;
        // While updating, a shipped file may not yet be in the writer's form, so a difference
        // after loading is expected and not reported.
        if (!updating()) {
            EXPECT_EQ(CONFIG_IsModelChanged(), 0) << path << " changes as it loads";
        }
        ASSERT_EQ(CONFIG_WriteModel(n), 1) << path;
        // The relative path picks up the file CONFIG_WriteModel has just put in the temporary
        // copy, leaving the shipped one untouched unless updating.
        const std::string written = read_text(path);
        if (updating()) {
            write_text(SHIPPED + "/" + path, written);
        } else {
            EXPECT_EQ(written, text) << path << ": " << first_difference(text, written);
        }
    }
}

TEST_F(ShippedFiles, ModelOneIsAPlaneAndOneModelAStandardHeli)
{
    read_model(1);
    EXPECT_EQ(Model.type, MODELTYPE_PLANE);
    for (unsigned ch = 0; ch < 4; ch++)
        EXPECT_GT(count_mixers(ch), 0) << "Ch" << ch + 1 << " of model 1 has no mixer";
    bool pos_found = false;
    for (const struct Trim& t : Model.trims)
        pos_found |= t.pos == BUT_TRIM_RV_POS;
    EXPECT_TRUE(pos_found) << "no trim on the right vertical trim buttons";

    int standard_helis = 0;
    // Starts at 1: the defaults file does not count towards the single standard helicopter.
    for (u8 n = 1; n <= 10; n++) {
        read_model(n);
        if (Model.mixer_mode != MIXER_STANDARD)
            continue;
        standard_helis++;
        EXPECT_EQ(Model.type, MODELTYPE_HELI) << model_file(n);
        // The shape the standard pages check: one mixer per switch position,
        // the pitch with its hold mixer.
        const MappedSimpleChannels& m = mapped_std_channels;
        // With a three-position flight mode switch the throttle needs 3 mixers and the pitch 4,
        // the extra one being for hold.
        const int modes = INPUT_NumSwitchPos(m.switches[SWITCHFUNC_FLYMODE]);
        EXPECT_EQ(count_mixers(m.throttle), modes) << model_file(n);
        EXPECT_EQ(count_mixers(m.pitch), modes + 1) << model_file(n);
        EXPECT_EQ(count_mixers(m.aile), INPUT_NumSwitchPos(m.switches[SWITCHFUNC_DREXP_AIL])) << model_file(n);
        EXPECT_EQ(count_mixers(m.gear), INPUT_NumSwitchPos(m.switches[SWITCHFUNC_GYROSENSE])) << model_file(n);
        EXPECT_NE(Model.limits[m.throttle].safetysw, 0) << "no throttle hold in " << model_file(n);
    }
    EXPECT_EQ(standard_helis, 1);
}

TEST_F(ShippedFiles, TemplatesApplyWithoutAMessage)
{
    for (const std::string& name : shipped("template")) {
        // Model 1 is read afresh for each template, so nothing carries over from the one before
        // and the name to be kept is known to be "Plane".
        read_model(1);
        ConsoleCapture console;
        EXPECT_EQ(CONFIG_ReadTemplate(name.c_str()), 1) << name;
        EXPECT_EQ(console.finish(), "") << name;
        EXPECT_EQ(invariants(), "") << name;
        int used = 0;
        // A slot whose masked source is 0 is unused, so this counts the mixers the template really
        // brought.
        for (const struct Mixer& m : Model.mixers)
            used += MIXER_SRC(m.src) != 0;
        EXPECT_GT(used, 0) << name << " brings no mixers";
        EXPECT_STREQ(Model.name, "Plane") << name << " must keep the model's name";
    }
}

TEST_F(ShippedFiles, HeliTemplateMakesAModelStandardModeAccepts)
{
    // One model per channel order: throttle on Ch3 (aileron first or
    // elevator first) and throttle on Ch1.
    for (u8 n : {1, 2, 7}) {
        read_model(n);
        // As the model page does when standard mode is refused: mixers and
        // limits cleared, the template read, the mode still advanced.
        Model.mixer_mode = MIXER_ADVANCED;
        // Clearing by memset works because the model is plain data. It also ensures that the
        // mixers and limits checked below do not come from model n.
        memset(Model.mixers, 0, sizeof(Model.mixers));
        memset(Model.limits, 0, sizeof(Model.limits));
        ConsoleCapture console;
        ASSERT_EQ(CONFIG_ReadTemplate("heli_std.ini"), 1);
        EXPECT_EQ(console.finish(), "");
        EXPECT_EQ(Model.type, MODELTYPE_HELI);
        // The model must pass before the switch below, which takes for granted a model of the
        // standard shape.
        ASSERT_EQ(STDMIXER_ValidateTraditionModel(), 1u) << "on the protocol of " << model_file(n);

        // Switching to standard mode: channel order and switches.
        Model.mixer_mode = MIXER_STANDARD;
        // Channel order comes first, then the switches; the mapping is looked at only after both
        // have run for this protocol.
        STDMIXER_SetChannelOrderByProtocol();
        STDMIXER_SaveSwitches();
        const MappedSimpleChannels& m = mapped_std_channels;
        EXPECT_EQ(Model.templates[m.throttle], MIXERTEMPLATE_COMPLEX);
        // The template's flight modes hang on FMOD0, so its positions fix the counts: one throttle
        // mixer each, and one more for the pitch.
        EXPECT_EQ(count_mixers(m.throttle), INPUT_NumSwitchPos(INP_FMOD0)) << model_file(n);
        EXPECT_EQ(count_mixers(m.pitch), INPUT_NumSwitchPos(INP_FMOD0) + 1) << model_file(n);
        // Limits are stored by channel, so the safety switch has to be found at whichever channel
        // the throttle now occupies.
        EXPECT_NE(Model.limits[m.throttle].safetysw, 0) << "the throttle hold moved with the throttle";
        EXPECT_EQ(invariants(), "");

        // Saved and read again, the standard model is stable.
        ASSERT_EQ(CONFIG_WriteModel(n), 1);
        EXPECT_EQ(read_model(n), "");
        EXPECT_EQ(CONFIG_IsModelChanged(), 0) << "a standard model from the template changes as it loads";
    }
}

// Element sizes of the main page, by type.
const struct {
    // Width and height in pixels. Entries are matched to element types by position only, so they
    // must follow the enum's order; a type without an entry would get size 0 by 0 and slip through
    // the overlap test.
    unsigned w, h;
} ELEM_SIZE[ELEM_LAST] = {{48, 10}, {48, 14}, {8, 11}, {4, 24}, {4, 49}, {49, 4}, {52, 36}, {26, 6}, {26, 6}};

TEST_F(ShippedFiles, LayoutsFitTheScreenAndWriteBackAsShipped)
{
    const std::vector<std::string> names = shipped("layout");
    EXPECT_NE(std::find(names.begin(), names.end(), "default.ini"), names.end());
    for (const std::string& name : names) {
        const std::string path = "layout/" + name;
        // Model 8 merely carries the layout. From the second round on, its file already holds the
        // previous layout, since the end of each round writes it back.
        read_model(8);
        ConsoleCapture console;
        EXPECT_EQ(CONFIG_ReadLayout(path.c_str()), 1) << name;
        EXPECT_EQ(console.finish(), "") << name;

        unsigned used = 0;
        // Elements are taken to be packed from the front: the loop ends at the first unused slot,
        // and used is then the number placed.
        for (; used < NUM_ELEMS && ELEM_USED(&Model.pagecfg2.elem[used]); used++) {
            const struct elem* e = &Model.pagecfg2.elem[used];
            // Stops the test before an unknown type can index past the end of ELEM_SIZE.
            ASSERT_LT(ELEM_TYPE(e), (unsigned)ELEM_LAST);
            const unsigned x = ELEM_X(e), y = ELEM_Y(e);
            const unsigned w = ELEM_SIZE[ELEM_TYPE(e)].w, h = ELEM_SIZE[ELEM_TYPE(e)].h;
            // The end is exclusive: a 48-pixel element at x 80 ends at 128 and just fits, while at
            // x 81 it does not.
            EXPECT_LE(x + w, 128u) << name << ": " << GetElemName((int)ELEM_TYPE(e)) << " at " << x << "," << y;
            EXPECT_LE(y + h, 64u) << name << ": " << GetElemName((int)ELEM_TYPE(e)) << " at " << x << "," << y;
            // Comparing only with earlier elements tests each pair once and never an element with
            // itself.
            for (unsigned j = 0; j < used; j++) {
                const struct elem* o = &Model.pagecfg2.elem[j];
                const unsigned ox = ELEM_X(o), oy = ELEM_Y(o);
                const unsigned ow = ELEM_SIZE[ELEM_TYPE(o)].w, oh = ELEM_SIZE[ELEM_TYPE(o)].h;
                // Elements may touch: one at x 0 with width 48 and another at x 48 are apart,
                // since 0 + 48 <= 48.
                const bool apart = x + w <= ox || ox + ow <= x || y + h <= oy || oy + oh <= y;
                EXPECT_TRUE(apart) << name << ": elements " << j << " and " << used << " overlap";
            }
        }
        EXPECT_GT(used, 0u) << name << " places nothing";

        // The model writer's layout section is the file's, byte for byte.
        ASSERT_EQ(CONFIG_WriteModel(8), 1);
        const std::string model = read_text(model_file(8));
        // Takes everything from the header to the end, so the layout must be the last section of
        // the model file. Without the header, find gives npos and substr throws, which fails the
        // test.
        const std::string written = model.substr(model.find("[gui-128x64]"));
        const std::string text = read_text(SHIPPED + "/" + path);
        const std::string section = text.substr(text.find("[gui-128x64]"));
        if (updating()) {
            // Whatever the shipped file has ahead of the layout section is kept; only the part
            // from the header on is replaced.
            write_text(SHIPPED + "/" + path, text.substr(0, text.find("[gui-128x64]")) + written);
        } else {
            EXPECT_EQ(written, section) << name << ": " << first_difference(section, written);
        }
    }
}

}  // namespace
