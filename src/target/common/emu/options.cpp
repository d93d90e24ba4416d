// The command line both programs take.
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "version.h"

// The reason left in `why` is the tail of a sentence: EMU_ParseCommandLine puts "the value" in
// front of it, so it has to start with a verb.
static bool apply_filesystem(const char* value, const char** why)
{
    if (!*value) {
        *why = "needs a folder";
        return false;
    }
    if (!EMU_SetFilesystemParent(value)) {
        *why = "is too long a path";
        return false;
    }
    return true;
}

static bool apply_clock_start(const char* value, const char** why)
{
    char* end;
    // Digits only: strtoull would take a sign or spaces and wrap them.
    if (!*value || strspn(value, "0123456789") != strlen(value)) {
        *why = "is not a whole number of milliseconds";
        return false;
    }
    // A digit string too long for 64 bits makes strtoull return its maximum, which the range check
    // below refuses as well, so errno needs no look.
    unsigned long long ms = strtoull(value, &end, 10);
    // Tested before the cast to u32, which would silently turn 4294967296 into 0; 4294967295 is
    // still accepted.
    if (ms > 0xFFFFFFFFull) {
        *why = "is past the 32-bit clock (4294967295)";
        return false;
    }
    EMU_SetClockStart((u32)ms);
    return true;
}

const struct EmuOption EMU_FilesystemOption = {
    "--filesystem", "DIR", "the folder that holds filesystem/deri7z (default: the working directory)",
    apply_filesystem};
const struct EmuOption EMU_ClockStartOption = {
    "--clock-start", "MS", "start the millisecond clock at MS (e.g. 4294967000 to cross the 2^32 wrap)",
    apply_clock_start};

// The caller picks the stream: stdout when help was asked for, stderr after a refusal.
static void print_usage(FILE* out, const char* program, const struct EmuOption* options, size_t count)
{
    fprintf(out, "usage: %s [--help] [--version]", program);
    for (size_t i = 0; i < count; i++) {
        if (options[i].value)
            fprintf(out, " [%s %s]", options[i].name, options[i].value);
        else
            fprintf(out, " [%s]", options[i].name);
    }
    fprintf(out, "\n");
}

static void print_options(FILE* out, const struct EmuOption* options, size_t count)
{
    fprintf(out, "  %-22s %s\n", "--help", "show this help and exit");
    fprintf(out, "  %-22s %s\n", "--version", "show the firmware version and exit");
    for (size_t i = 0; i < count; i++) {
        // Name and value are joined first so that both are padded as one 22-column field and the
        // help texts line up.
        char left[64];
        snprintf(left, sizeof(left), "%s%s%s", options[i].name, options[i].value ? " " : "",
                 options[i].value ? options[i].value : "");
        fprintf(out, "  %-22s %s\n", left, options[i].help);
    }
}

// Must not return: the parser uses `option` and `argv[++i]` right after its checks, relying on
// this call to have ended the program.
[[noreturn]] static void refuse(const char* program, const struct EmuOption* options, size_t count,
                                const char* message)
{
    fprintf(stderr, "%s: %s\n", program, message);
    print_usage(stderr, program, options, count);
    exit(2);
}

// Options take effect as they are met, so those before a bad one have already been applied when
// the program exits, and a --help after it is never reached.
void EMU_ParseCommandLine(int argc, char** argv, const char* summary, const struct EmuOption* options,
                          size_t count, const char* help_tail)
{
    // The last path component names the program: "/opt/bin/emu" gives "emu", and a name without a
    // slash is used whole.
    const char* program = argc > 0 && argv[0] ? strrchr(argv[0], '/') : nullptr;
    program = program ? program + 1 : (argc > 0 && argv[0] ? argv[0] : "velmora");
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            print_usage(stdout, program, options, count);
            printf("%s\n\n", summary);
            print_options(stdout, options, count);
            if (help_tail)
                printf("\n%s", help_tail);
            exit(0);
        }
        if (strcmp(arg, "--version") == 0) {
            printf("%s\n", VelmoraVersion);
            exit(0);
        }
        const struct EmuOption* option = nullptr;
        // The scan runs through the whole table, so of two entries with the same name the later
        // one wins.
        for (size_t k = 0; k < count; k++)
            if (strcmp(arg, options[k].name) == 0)
                option = &options[k];
        char message[512];
        if (!option) {
            snprintf(message, sizeof(message), "unknown option %s", arg);
            refuse(program, options, count, message);
        }
        const char* value = nullptr;
        if (option->value) {
            if (i + 1 >= argc) {
                snprintf(message, sizeof(message), "%s needs a value (%s)", arg, option->value);
                refuse(program, options, count, message);
            }
            // Stepping `i` here keeps the value from being read as an option; "--filesystem
            // --help" therefore names a folder called "--help".
            value = argv[++i];
        }
        // Starts as an empty string so the message can be formatted even if `apply` refuses
        // without giving a reason.
        const char* why = "";
        if (!option->apply(value, &why)) {
            snprintf(message, sizeof(message), "%s %s: the value %s", arg, value ? value : "", why);
            refuse(program, options, count, message);
        }
    }
}
