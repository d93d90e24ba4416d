#pragma once
// The command line both programs take: a table of options each, with
// --help, --version, --filesystem and --clock-start in common. Host side.
#include <cstddef>

#include "types.h"

struct EmuOption {
    const char* name;   // "--hold"
    const char* value;  // the value's name in the usage ("BUTTON"), or null for none
    const char* help;   // one line
    // Takes the value (null for an option without one); false if it is
    // not acceptable, with the reason in `why`.
    bool (*apply)(const char* value, const char** why);
};

// The options both programs share, to put in each program's table.
extern const struct EmuOption EMU_FilesystemOption;
extern const struct EmuOption EMU_ClockStartOption;

// Applies argv's options in order. --help prints `summary`, the options
// and `help_tail` on stdout and exits 0; --version prints the firmware
// version and exits 0; an unknown option, a missing value or a value an
// option refuses prints one line and the usage on stderr and exits 2.
void EMU_ParseCommandLine(int argc, char** argv, const char* summary, const struct EmuOption* options,
                          size_t count, const char* help_tail);

// Where the file system lives: the folder holding filesystem/deri7z (the
// working directory when never set). Set before start-up only; false when
// the path is too long to use.
bool EMU_SetFilesystemParent(const char* dir);
// The millisecond clock's value at start; each board keeps its own clock.
void EMU_SetClockStart(u32 ms);
