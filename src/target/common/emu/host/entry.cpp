// The desktop emulator: the firmware with the window, the tick thread and
// tone output.
#include <iterator>

#include "emu.h"
#include "main.h"
#include "options.h"
#include "panel_file.h"
#include "screenshot.h"
#include "spi_trace.h"

// Handler for --spi-trace, reached through window_options while main parses the command line. On
// failure it returns false with *why pointing at a string literal, so the text needs no freeing;
// on success *why is left untouched.
static bool apply_spi_trace(const char* value, const char** why)
{
    // The trace outlives this call: EMU_ProcessEvents flushes it as the window runs and EMU_Exit
    // closes it.
    if (!EMU_SpiTraceOpen(value)) {
        *why = "cannot be written";
        return false;
    }
    return true;
}

static const struct EmuOption window_options[] = {
    EMU_FilesystemOption,
    EMU_ClockStartOption,
    {"--spi-trace", "FILE", "write every transfer on the emulated radio bus to FILE as \"spi MODULE MS HEX...\" lines",
     apply_spi_trace},
};

// Plain text with no link to the bindings: a key changed in keymap or mywin::handle must be
// changed here by hand.
static const char key_map[] =
    "Keys of the window:\n"
    "  Shift+a / Shift+q     left vertical trim  - / +   (TRIMLV-, TRIMLV+)\n"
    "  Shift+d / Shift+e     right vertical trim - / +   (TRIMRV-, TRIMRV+)\n"
    "  Shift+s / Shift+w     left horizontal trim - / +  (TRIMLH-, TRIMLH+)\n"
    "  Shift+f / Shift+r     right horizontal trim - / + (TRIMRH-, TRIMRH+)\n"
    "  cursor keys           Left, Right, Down, Up\n"
    "  Return / Escape       Enter / Exit\n"
    "  q / a                 left stick up / down      (read-out LEFT_V)\n"
    "  w / s                 left stick right / left   (read-out LEFT_H)\n"
    "  e / d                 right stick up / down     (read-out RIGHT_V)\n"
    "  r / f                 right stick right / left  (read-out RIGHT_H)\n"
    "  x                     next position of HOLD\n"
    "  z                     next position of FMODE\n"
    "  c                     next position of SW A\n"
    "  v                     next position of SW B\n"
    "  ' or \\                switch the power off\n"
    "  F12                   save the LCD as velmora-N.png in the working directory\n"
    "Standard input takes telemetry as received from the model, one line each:\n"
    "  telem NAME VALUE      e.g. telem Volt1 5.2 (names and units as the runner's, see the README)\n"
    "  telem stop            the injected values stop arriving and turn stale\n";

int main(int argc, char** argv)
{
    // From here a stop signal only sets a flag, which takes effect when PWR_CheckPowerSwitch next
    // polls it; a repeat of the same signal gets the default action.
    EMU_HandleStopSignals();
    // Has to run before FS_Mount changes the working directory.
    EMU_RememberStartDir();
    EMU_RememberPanel();
    // Options must be applied before CLOCK_Init starts the tick thread, because clock_start is a
    // plain variable that both threads then read without a lock.
    EMU_ParseCommandLine(argc, argv,
                         "The transmitter in a window: its LCD, its inputs and channels, the keyboard as its panel.",
                         window_options, std::size(window_options), key_map);
    VELMORA_Main();
}
