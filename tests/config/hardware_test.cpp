// The hardware module file, read from a fixture directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/hardware.h"
#include "config/tx.h"
#include "protocol/protocol.h"
#include "screen/frame.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "target.h"

using namespace screen_test;

namespace {

// Every test starts from the board's own module pins and then reads a hardware.ini on top of them,
// so an expectation is either a value from the file or a board value that the file must not have
// touched.
class HardwareFile : public ClearedTransmitterTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before MCU_InitModules, because the board pins written there must
        // still be in place when the test body starts; MissingFileKeepsTheBoardDefaults checks for
        // them.
        ClearedTransmitterTest::SetUp();
        CHAN_SetSwitchCfg("");
        MCU_InitModules();
    }

    // Loads `text` as hardware.ini; returns the console output.
    std::string load(const std::string& text)
    {
        write_file("hardware.ini", std::vector<unsigned char>(text.begin(), text.end()));
        // Capturing starts only after the file is written, so the returned text is what
        // CONFIG_LoadHardware printed and nothing else. Nothing resets Transmitter here: a second
        // load() in one test builds on the result of the first.
        ConsoleCapture console;
        CONFIG_LoadHardware();
        return console.finish();
    }

    FixtureDir dir_;
};

TEST_F(HardwareFile, ModulePinsAndAmplifiers)
{
    ASSERT_TRUE(dir_.ok());
    // The keys run in file order, so CC2500 first gets B2 and then loses port and pin to None.
    // That second key also shows that case does not matter and that an underscore matches the
    // hyphen.
    std::string out = load("[modules]\n"
                           "enable-a7105=A4\n"
                           "has_pa-a7105=1\n"
                           "enable-cc2500=B2\n"
                           "ENABLE_CC2500=None\n"
                           "has_pa-cyrf6936=0\n"
                           "enable-multimod=B3\n");
    EXPECT_EQ(Transmitter.module_enable[A7105].port, 0xAAAAAAAAu);
    // The letter picks the port and the number is a bit position: A4 gives port 0xAAAAAAAA and pin
    // 1 << 4 = 0x0010, the value in the console line.
    EXPECT_EQ(Transmitter.module_enable[A7105].pin, 1 << 4);
    EXPECT_EQ(Transmitter.module_enable[CC2500].port, 0u);
    EXPECT_EQ(Transmitter.module_enable[CC2500].pin, 0);
    EXPECT_EQ(Transmitter.module_enable[MULTIMOD].port, 0xBBBBBBBBu) << "stored although refused";
    EXPECT_EQ(Transmitter.module_enable[MULTIMOD].pin, 1 << 3);
    // The amplifier field holds one bit per module. It starts as 1, the CYRF6936 bit, so
    // has_pa-cyrf6936=0 must clear that bit without touching the one just set for A7105.
    EXPECT_EQ(Transmitter.module_poweramp, 1 << A7105) << "CYRF6936 bit cleared, A7105 bit set";
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu) << "board pin kept";
    EXPECT_EQ(out, "Set A7105 Enable: A4 port: aaaaaaaa pin: 0010\n"
                   "Set CC2500 Enable: B2 port: bbbbbbbb pin: 0004\n");
}

TEST_F(HardwareFile, TopLevelKeys)
{
    ASSERT_TRUE(dir_.ok());
    // These keys count only before the first section header. The 2x2 switches give 0x4800, which
    // is bits 14 and 11, and the unknown key must not disturb either value.
    load("txid=1a2b3c4d\nextra-switches=2x2\nunknown=1\n");
    EXPECT_EQ(Transmitter.txid, 0x1A2B3C4Du);
    EXPECT_EQ(Transmitter.ignore_src, 0x4800u);

    // With the fixed id the serial number, and with it the radio ids,
    // follows the file.
    u8 from_file[6], fixed[6];
    MCU_SerialNumber(from_file, 6);
    Transmitter.txid = 0;
    MCU_SerialNumber(fixed, 6);
    // The strings are built from a byte range, not from a C string, so a zero byte in a serial
    // number does not cut the comparison short.
    EXPECT_NE(std::string(from_file, from_file + 6), std::string(fixed, fixed + 6));
    load("txid=1a2b3c4d\n");
    u8 again[6];
    MCU_SerialNumber(again, 6);
    EXPECT_EQ(std::string(from_file, from_file + 6), std::string(again, again + 6));
}

TEST_F(HardwareFile, ForceIsOnlyEverSet)
{
    ASSERT_TRUE(dir_.ok());
    // A bit other than FORCE_MODULES is set beforehand to show that force=1 adds to the field
    // instead of replacing it, and that a later force=0 takes nothing away.
    Transmitter.extra_hardware = VIBRATING_MOTOR;
    load("[modules]\nforce=0\n");
    EXPECT_EQ(Transmitter.extra_hardware, VIBRATING_MOTOR);
    load("[modules]\nforce=1\nforce=0\n");
    EXPECT_EQ(Transmitter.extra_hardware, VIBRATING_MOTOR | FORCE_MODULES);
}

TEST_F(HardwareFile, RefusedLinesChangeNothingElse)
{
    ASSERT_TRUE(dir_.ok());
    // The word struct is needed because the variable Transmitter hides the type of the same name.
    // The copy holds the board state that the refused lines are compared with.
    struct Transmitter before = Transmitter;
    // Out-of-range pins keep the pin (the port is stored first); keys too
    // short for a module name, unknown modules and other sections are
    // refused without reading past the key.
    std::string out = load("[modules]\n"
                           "enable=A1\nenable-=A1\nhas_pa=1\nhas_pa-=1\nenablecyrf6936x=A1\n"
                           "enable-nosuch=A1\nhas_pa-nosuch=1\nsomething=1\nenable-a7105=Q1\n"
                           "enable-cyrf6936=B16\n"
                           "[other]\nenable-a7105=A1\ntxid=55\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].pin, before.module_enable[CYRF6936].pin);
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu);
    // Two lines could have changed this port: Q1, whose letter names no port, and the A7105 line
    // below [other], which is outside the modules section.
    EXPECT_EQ(Transmitter.module_enable[A7105].port, 0u);
    EXPECT_EQ(Transmitter.module_poweramp, before.module_poweramp);
    EXPECT_EQ(Transmitter.txid, 0u);
}

TEST_F(HardwareFile, ModuleNames)
{
    // The whole name has to match, in upper or lower case: the shortened "nrf24" and the name with
    // a trailing space both give -1.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"cyrf6936", CYRF6936}, {"A7105", A7105}, {"Cc2500", CC2500}, {"NRF24L01", NRF24L01},
                 {"multimod", MULTIMOD}, {"", -1}, {"nrf24", -1}, {"cyrf6936 ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(get_module_index(c.name), c.index) << c.name;
}

TEST_F(HardwareFile, MissingFileKeepsTheBoardDefaults)
{
    ASSERT_TRUE(dir_.ok());
    ConsoleCapture console;
    CONFIG_LoadHardware();
    EXPECT_EQ(console.finish(), "");
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu);
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].pin, 0x1000);
    EXPECT_EQ(Transmitter.module_poweramp, 1);
    // The loop begins after CYRF6936, the one module with a board pin; the others must stay
    // without a port until a file names them.
    for (int i = A7105; i < TX_MODULE_LAST; i++)
        EXPECT_EQ(Transmitter.module_enable[i].port, 0u) << i;
}

TEST_F(HardwareFile, ShippedFileEnablesTheAnsweringChips)
{
    FileSystemDir fs;
    ASSERT_TRUE(fs.ok());
    ConsoleCapture console;
    // The text comes from the FileSystemDir this time, not from load(). The console output is
    // taken but not compared, so new messages do not break this test.
    CONFIG_LoadHardware();
    console.finish();
    EXPECT_NE(Transmitter.module_enable[CYRF6936].port, 0u);
    EXPECT_NE(Transmitter.module_enable[A7105].port, 0u);
    EXPECT_NE(Transmitter.module_enable[CC2500].port, 0u);
    EXPECT_EQ(Transmitter.module_enable[NRF24L01].port, 0u) << "its reset fails on the echoing bus";
    EXPECT_EQ(Transmitter.module_enable[MULTIMOD].port, 0u);
}

}  // namespace
