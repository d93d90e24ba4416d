// build/velmora-headless: the firmware on the headless board, driven by
// commands on standard input (see README).
#include <cstdio>
#include <iterator>

#include "main.h"
#include "buttons.h"
#include "headless.h"
#include "options.h"

static u32 held;

static bool apply_hold(const char* value, const char** why)
{
    unsigned b = HEADLESS_ButtonByName(value);
    if (!b) {
        *why = "is not a button (TRIMLV- ... Exit)";
        return false;
    }
    held |= CHAN_ButtonMask(b);
    return true;
}

static const struct EmuOption headless_options[] = {
    EMU_FilesystemOption,
    EMU_ClockStartOption,
    {"--hold", "BUTTON", "hold BUTTON from power-on (e.g. Enter for the USB screen); may be repeated", apply_hold},
};

int main(int argc, char** argv)
{
    EMU_ParseCommandLine(argc, argv,
                         "The transmitter on a virtual clock, driven by one command a line on standard input\n"
                         "(wait, tap, hold, key, input, voltage, telem, print, lcd, spi, ppm, hid, tunes, echo, quit: see the README).",
                         headless_options, std::size(headless_options), nullptr);
    // Console lines of the firmware and the driver's answers appear in the
    // order they happen.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    HEADLESS_HoldButtons(held);
    HEADLESS_SetScript(stdin);
    VELMORA_Main();
}
