// The transmitter settings file: defaults, reading, writing and saving only
// what changed, each in a fixture directory of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "config/tx.h"
#include "screen/frame.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "target.h"
#include "target/common/emu/emu.h"
#include "telemetry.h"

using namespace screen_test;

namespace {

// A missing file reads as an empty string, so tests that depend on the content check for that or
// search for a line in it.
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_text(const std::string& path, const std::string& text)
{
    write_file(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// True for a directory as well as a file.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

const std::string FIXTURE = VELMORA_SOURCE_DIR "/tests/config/tx_settings.ini";

// Runs each test in its own fixture directory with a cleared Transmitter. Saves can be made to
// fail through the emulator, and that setting outlasts a test unless it is reset.
class TxFile : public ClearedTransmitterTest {
protected:
    void TearDown() override
    {
        // Reset here as well as in the test, since a failed ASSERT leaves the test early with the
        // failure still armed.
        EMU_FailSavesAfter(-1);
        ClearedTransmitterTest::TearDown();
    }

    // Loads `text` as tx.ini (none when null); returns the console output.
    std::string load(const char* text)
    {
        // Null and "" are different cases: null removes the file, while "" would leave an empty
        // one to read.
        if (text)
            write_text("tx.ini", text);
        else
            unlink("tx.ini");
        ConsoleCapture console;
        CONFIG_LoadTx();
        return console.finish();
    }

    FixtureDir dir_;
};

// The record a fresh transmitter starts with, before any file is read.
struct Transmitter defaults()
{
    struct Transmitter t;
    // Clears the padding along with the fields, because the record is compared by memcmp.
    memset(&t, 0, sizeof(t));
    t.current_model = 1;
    t.mode = MODE_2;
    t.brightness = 5;
    t.contrast = 5;
    t.volume = 10;
    t.batt_alarm = 4100;
    t.batt_critical = 3900;
    t.batt_warning_interval = 30;
    t.splash_delay = 35;
    t.auto_dimmer.timer = 20000;
    t.countdown_timer_settings.prealert_time = 30000;
    t.countdown_timer_settings.prealert_interval = 10000;
    t.countdown_timer_settings.timeup_interval = 10000;
    return t;
}

TEST_F(TxFile, WrittenFileMatchesTheFileReadByteForByte)
{
    ASSERT_TRUE(dir_.ok());
    const std::string fixture = read_text(FIXTURE);
    ASSERT_FALSE(fixture.empty());
    EXPECT_EQ(load(fixture.c_str()), "");
    // The fixture puts several fields at the ends of their ranges, such as 65535, INT32_MIN and
    // UINT32_MAX, so a narrowed or wrongly signed conversion would show either here or in the
    // written text.
    EXPECT_EQ(Transmitter.current_model, 7);
    EXPECT_EQ(Transmitter.mode, MODE_1);
    EXPECT_EQ(Transmitter.batt_critical, 65535);
    EXPECT_EQ(Transmitter.calibration[2].max, 65535);
    EXPECT_EQ(Transmitter.touch.xscale, INT32_MIN);
    EXPECT_EQ(Transmitter.touch.xoffset, -17);
    EXPECT_EQ(Transmitter.auto_dimmer.timer, UINT32_MAX);
    EXPECT_EQ(Transmitter.telem, TELEMUNIT_FAREN);

    // With the old file gone, a match below can only come from what CONFIG_WriteTx wrote.
    unlink("tx.ini");
    ASSERT_EQ(CONFIG_WriteTx(), 1);
    EXPECT_EQ(read_text("tx.ini"), fixture);
}

TEST_F(TxFile, WithoutAFileNothingIsWrittenUntilASettingChanges)
{
    ASSERT_TRUE(dir_.ok());
    // The hardware file alone supplies these fields. txid is read as hexadecimal without a prefix,
    // so 1a2b becomes 0x1a2b.
    write_text("hardware.ini", "extra-switches=2x2\ntxid=1a2b\n[modules]\nforce=1\n");
    load(nullptr);

    struct Transmitter expected = defaults();
    // These fields are taken over from the loaded record so that the memcmp judges the rest;
    // ignore_src gets its own check below, and txid and extra_hardware are set to the values the
    // file must give.
    expected.ignore_src = Transmitter.ignore_src;
    memcpy(expected.module_enable, Transmitter.module_enable, sizeof(expected.module_enable));
    expected.module_poweramp = Transmitter.module_poweramp;
    EXPECT_EQ(Transmitter.ignore_src, 0x4800u) << "the hardware file was read";
    expected.txid = 0x1a2b;
    expected.extra_hardware = FORCE_MODULES;
    EXPECT_EQ(memcmp(&Transmitter, &expected, sizeof(expected)), 0) << "defaults plus the hardware file only";

    // Having nothing to save also counts as success, so the return value cannot tell whether a
    // file was written; only its existence can.
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 1);
    EXPECT_FALSE(exists("tx.ini")) << "nothing changed, nothing written";

    Transmitter.brightness = 7;
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 1);
    const std::string text = read_text("tx.ini");
    // The newlines on both sides make this match a whole line, not the tail of a longer key or the
    // start of a longer number.
    EXPECT_NE(text.find("\nbrightness=7\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("txid"), std::string::npos) << "hardware fields are not written";
    EXPECT_EQ(text.find("force"), std::string::npos);

    // Deleting the file makes a needless second save visible: it would bring the file back.
    unlink("tx.ini");
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 1);
    EXPECT_FALSE(exists("tx.ini")) << "saved once, not again";

    // Read back, the hardware fields come from the hardware file again.
    ASSERT_EQ(CONFIG_WriteTx(), 1);
    struct Transmitter written = Transmitter;
    const std::string saved = read_text("tx.ini");
    // hardware.ini is still in the directory, so txid and the forced modules, which tx.ini lacks,
    // must be filled in from there for the records to match.
    load(saved.c_str());
    EXPECT_EQ(memcmp(&Transmitter, &written, sizeof(written)), 0);
}

TEST_F(TxFile, FailedSaveKeepsTheOldFileAndIsRetried)
{
    ASSERT_TRUE(dir_.ok());
    const std::string fixture = read_text(FIXTURE);
    load(fixture.c_str());

    Transmitter.volume = 4;
    // Lets the save begin and then fail partway, which is why the message below says "write" and
    // not "open".
    EMU_FailSavesAfter(20);
    {
        // The inner scope ends this capture before the later checks and before the second capture
        // further down.
        ConsoleCapture console;
        EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 0);
        EXPECT_EQ(console.finish(), "Couldn't write tx.ini\n");
    }
    // The new text goes to tx.ini.tmp first, so a failure there leaves tx.ini whole, and the
    // partial file must be gone too.
    EXPECT_EQ(read_text("tx.ini"), fixture) << "the old file is kept whole";
    EXPECT_FALSE(exists("tx.ini.tmp"));

    // The disk has room again: the change that failed is still pending and
    // the next save writes it, with no further change needed.
    EMU_FailSavesAfter(-1);
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 1);
    const std::string text = read_text("tx.ini");
    EXPECT_NE(text.find("\nvolume=4\n"), std::string::npos) << text;
    // Same trick as with unchanged settings: if the change were still marked as pending, the next
    // save would bring the file back.
    unlink("tx.ini");
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 1);
    EXPECT_FALSE(exists("tx.ini")) << "written once it succeeded";

    // A file that cannot be created at all is reported as such.
    ASSERT_EQ(mkdir("tx.ini.tmp", 0755), 0);
    Transmitter.contrast = 9;
    ConsoleCapture console;
    EXPECT_EQ(CONFIG_SaveTxIfNeeded(), 0);
    EXPECT_EQ(console.finish(), "Couldn't open tx.ini\n");
    rmdir("tx.ini.tmp");
}

// Each row loads a small tx.ini and states the exact console output, plus a check of the record
// where the line's effect matters. Sections and keys match in any letter case, unknown ones are
// reported, and numbers out of range are held at a limit or, for current_model, ignored.
TEST_F(TxFile, LinesAndTheirEffect)
{
    ASSERT_TRUE(dir_.ok());
    using Check = std::function<bool(const struct Transmitter&)>;
    const struct {
        const char* text;
        const char* console;
        // Left null in rows where only the message counts.
        Check check;
    } cases[] = {
        {"[telemetry]\ntemp=celcius\nlength=meters\n", "", [](auto& t) { return t.telem == 0; }},
        {"[TELEMETRY]\nTemp=FARENHEIT\nlength=Feet\n", "",
         [](auto& t) { return t.telem == (TELEMUNIT_FAREN | TELEMUNIT_FEET); }},
        {"[telemetry]\ntemp=kelvin\nlength=yards\n", "", [](auto& t) { return t.telem == 0; }},
        {"[telemetry]\nspeed=knots\n", "Unknown values section: telemetry key: speed\n",
         [](auto& t) { return t.telem == 0; }},
        {"[Calibrate2]\nMAX=77\nzero=5\n", "",
         [](auto& t) { return t.calibration[1].max == 77 && t.calibration[1].zero == 5; }},
        {"[calibrate]\nmax=5\n", "Unknown values section: calibrate key: max\n",
         [](auto& t) { return t.calibration[0].max == 0; }},
        {"[calibrate5]\nmax=5\n", "calibrate5: Only 4 calibrations are supported\n", nullptr},
        {"[calibrate0]\nmax=5\n", "calibrate0: Unknown Calibration\n", nullptr},
        {"[calibrate-1]\nmax=5\n", "calibrate-1: Unknown Calibration\n", nullptr},
        {"[calibrate99999999999999999999]\nmax=5\n",
         "calibrate99999999999999999999: Only 4 calibrations are supported\n", nullptr},
        {"[calibrate1]\ncenter=5\n", "Unknown values section: calibrate1 key: center\n", nullptr},
        {"foo=1\n", "Unknown values section:  key: foo\n", nullptr},
        {"[touch]\nbrightness=1\n", "Unknown values section: touch key: brightness\n",
         [](auto& t) { return t.brightness == 5; }},
        {"[other]\nmode=1\n", "Unknown values section: other key: mode\n",
         [](auto& t) { return t.mode == MODE_2; }},
        // The defaults file is never the working model.
        {"current_model=0\n", "", [](auto& t) { return t.current_model == 1; }},
        {"current_model=256\n", "", [](auto& t) { return t.current_model == 1; }},
        {"current_model=-3\n", "", [](auto& t) { return t.current_model == 1; }},
        {"current_model=12\n", "", [](auto& t) { return t.current_model == 12; }},
        // Numbers beyond a field are held at its limits.
        {"batt_alarm=99999999999999999999999\nbrightness=-3\n", "",
         [](auto& t) { return t.batt_alarm == 65535 && t.brightness == 0; }},
        {"mode=9\n", "", [](auto& t) { return t.mode == MODE_4; }},
        {"mode=0\n", "", [](auto& t) { return t.mode == MODE_1; }},
        {"[autodimmer]\ntimer=99999999999\ndimvalue=x\n", "",
         [](auto& t) { return t.auto_dimmer.timer == UINT32_MAX && t.auto_dimmer.backlight_dim_value == 0; }},
        {"[touch]\nxscale=-99999999999\nyscale=12abc\n", "",
         [](auto& t) { return t.touch.xscale == INT32_MIN && t.touch.yscale == 12; }},
    };
    for (const auto& c : cases) {
        // Each load starts again from the defaults, so rows do not affect one another; brightness
        // == 5 and mode == MODE_2 in the checks are those defaults.
        EXPECT_EQ(load(c.text), c.console) << c.text;
        // A std::function made from nullptr tests as false, and calling it would throw.
        if (c.check) {
            EXPECT_TRUE(c.check(Transmitter)) << c.text;
        }
        // A refused or ignored line leaves the rest of the record alone.
        EXPECT_EQ(Transmitter.volume, 10) << c.text;
    }
}

}  // namespace
