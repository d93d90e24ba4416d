// The emulated radio board: pin names, the PPM printout and the console
// form of captured transfers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/tx.h"
#include "protocol/protocol.h"
#include "radio.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "target.h"

namespace {

class RadioBoard : public ClearedTransmitterTest {};

// result is what MCU_SetPin returns, port and pin are the entry afterwards, and console is all it
// may print; an empty string means silence.
struct PinCase {
    int module;
    const char* name;
    int result;
    u32 port;
    u16 pin;
    const char* console;
};

TEST_F(RadioBoard, PinNames)
{
    // No accepted name in the table gives this value, so finding it afterwards means the pin was
    // left alone.
    const u16 OLD_PIN = 0x0777;
    // For port letters the number is a bit position: B12 gives 1 << 12 = 0x1000. After S or f the
    // digits are read as hex and stored as they are, so S1a2 gives 0x01A2.
    const PinCase cases[] = {
        {CYRF6936, "B12", 1, 0xBBBBBBBB, 0x1000, "Set CYRF6936 Enable: B12 port: bbbbbbbb pin: 1000\n"},
        {A7105, "a0", 1, 0xAAAAAAAA, 0x0001, "Set A7105 Enable: a0 port: aaaaaaaa pin: 0001\n"},
        {CC2500, "G15", 1, 0xABCDEFAB, 0x8000, "Set CC2500 Enable: G15 port: abcdefab pin: 8000\n"},
        {NRF24L01, "e7", 1, 0xEEEEEEEE, 0x0080, "Set NRF24L01 Enable: e7 port: eeeeeeee pin: 0080\n"},
        {CYRF6936, "S1a2", 1, 0xFFFFFFFF, 0x01A2, "Set CYRF6936 Enable: S1a2 port: ffffffff pin: 01a2\n"},
        {CYRF6936, "f200", 1, 0xFFFFFFFF, 0x0200, "Set CYRF6936 Enable: f200 port: ffffffff pin: 0200\n"},
        {A7105, "none", 1, 0, 0, ""},
        {A7105, "NONE", 1, 0, 0, ""},
        // Refused numbers keep the old pin but the port is already stored.
        {A7105, "A16", 0, 0xAAAAAAAA, OLD_PIN, ""},
        {A7105, "C-1", 0, 0xCCCCCCCC, OLD_PIN, ""},
        {A7105, "D99999999999999999999", 0, 0xDDDDDDDD, OLD_PIN, ""},
        // Unknown letters and the empty name change nothing.
        {A7105, "X3", 0, 0x12345678, OLD_PIN, ""},
        {A7105, "", 0, 0x12345678, OLD_PIN, ""},
        {A7105, "Nonesuch", 0, 0x12345678, OLD_PIN, ""},
        // The switch module's own entry is stored but answered with 0.
        {MULTIMOD, "B3", 0, 0xBBBBBBBB, 0x0008, ""},
    };
    for (const PinCase& c : cases) {
        // MCU_SetPin receives just the entry and the name, so the module it prints has to follow
        // from the entry's place in module_enable. A local mcu_pin would not do here.
        struct mcu_pin* entry = &Transmitter.module_enable[c.module];
        *entry = {0x12345678, OLD_PIN};
        ConsoleCapture console;
        EXPECT_EQ(MCU_SetPin(entry, c.name), c.result) << c.name;
        EXPECT_EQ(console.finish(), c.console) << c.name;
        EXPECT_EQ(entry->port, c.port) << c.name;
        EXPECT_EQ(entry->pin, c.pin) << c.name;
    }
}

TEST_F(RadioBoard, DefaultModuleTable)
{
    MCU_InitModules();
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].port, 0xBBBBBBBBu);
    EXPECT_EQ(Transmitter.module_enable[CYRF6936].pin, 0x1000);
    EXPECT_EQ(Transmitter.module_poweramp, 1);
    // Starts at A7105 because CYRF6936 is the one entry expected to have a port by default.
    for (int i = A7105; i < TX_MODULE_LAST; i++)
        EXPECT_EQ(Transmitter.module_enable[i].port, 0u) << i;
}

TEST_F(RadioBoard, EchoingBusAndResets)
{
    for (int b = 0; b < 256; b++)
        ASSERT_EQ(PROTOSPI_xfer((u8)b), b);
    EXPECT_EQ(PROTOSPI_read3wire(), 0);
    EXPECT_EQ(CYRF_Reset() + A7105_Reset() + CC2500_Reset(), 3);
    EXPECT_EQ(SPI_ConfigSwitch(0x0F, 0x0B), 1);
}

TEST_F(RadioBoard, PpmPrintsPulsesUpToTheFirstZero)
{
    // The zero ends the list, so the 1700 behind it must not be printed.
    volatile u16 pulses[] = {1100, 1500, 0, 1700};
    ConsoleCapture console;
    PPM_Enable(400, pulses);
    EXPECT_EQ(console.finish(), "PPM: low=400 1100 1500 \n");

    // With a zero first there are no pulses, yet the heading, its trailing space and the newline
    // still appear.
    volatile u16 none[] = {0};
    ConsoleCapture empty;
    PPM_Enable(300, none);
    EXPECT_EQ(empty.finish(), "PPM: low=300 \n");
}

TEST_F(RadioBoard, CaptureLinesOnTheConsole)
{
    ConsoleCapture console;
    EMU_SpiCapture(1);
    // Both expected lines use this one reading, so the clock must show the same millisecond at
    // each select.
    u32 ms = CLOCK_getms();
    PROTOSPI_Select(CC2500);
    PROTOSPI_xfer(0x7F);
    PROTOSPI_xfer(0x0a);
    PROTOSPI_Deselect(CC2500);
    PROTOSPI_xfer(0x99);  // outside a chip select: not a transfer
    PROTOSPI_Select(NRF24L01);
    // Sends five bytes more than a capture holds; the line keeps the first SPI_CAPTURE_MAX and
    // drops the rest.
    for (int i = 0; i < SPI_CAPTURE_MAX + 5; i++)
        PROTOSPI_xfer((u8)i);
    PROTOSPI_Deselect(NRF24L01);
    // From here on a complete select, transfer and deselect must leave no line.
    EMU_SpiCapture(0);
    PROTOSPI_Select(A7105);
    PROTOSPI_xfer(0x01);
    PROTOSPI_Deselect(A7105);

    std::string long_line = "spi NRF24L01 " + std::to_string(ms);
    // Room for a space, two digits and the terminator, which is enough while i stays below 256.
    char hex[4];
    for (int i = 0; i < SPI_CAPTURE_MAX; i++) {
        snprintf(hex, sizeof(hex), " %02X", i);
        long_line += hex;
    }
    EXPECT_EQ(console.finish(), "spi CC2500 " + std::to_string(ms) + " 7F 0A\n" + long_line + "\n");
}

}  // namespace
