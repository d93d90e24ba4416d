// Feeds arbitrary bytes as a model file: whatever the file holds, the
// model the reader leaves keeps the mixer's invariants, the channel
// computation runs on it, and the writer's file reads back into a model
// that writes the same file again.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/model.h"
#include "config/model_check.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"
#include "fuzz_workdir.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// A protocol with a list option, numeric options and one the record has
// no room for, so the option section is exercised too.
static const char* fuzz_opts[] = {
    "Telemetry", "On",   "Off",  nullptr, "Center PW", "1000", "1800", "3276810", nullptr,
    "Period",    "-20",  "20",   nullptr, "Polarity",  "A",    "B",    nullptr,   "Spare",
    "X",         nullptr, nullptr,
};

static const void* fuzz_cmds(enum ProtoCmds cmd)
{
    switch (cmd) {
    case PROTOCMD_NUMCHAN:         return (const void*)(intptr_t)10;
    case PROTOCMD_DEFAULT_NUMCHAN: return (const void*)(intptr_t)7;
    case PROTOCMD_GETOPTIONS:      return fuzz_opts;
    default:                       return nullptr;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const char* const dirs[] = {"models", "layout", nullptr};
    FUZZ_MakeWorkDir("model_fuzz", dirs);
    static const char layout[] = "[gui-128x64]\nSmall-box=2,12,Timer1\nBig-box=2,24,Ch1\nquickpage1=Mixer\n";
    FUZZ_WriteFile(FUZZ_WorkPath("layout/default.ini").c_str(), (const uint8_t*)layout, sizeof(layout) - 1);
    PROTOCOL_OverrideCmds(PROTOCOL_DEVO, fuzz_cmds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("models/model1.ini", data, size);

    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Transmitter.module_poweramp = 1 << CYRF6936;
    Transmitter.mode = MODE_2;

    CONFIG_ReadModel(1);
    char why[120];
    FUZZ_Require(MIXER_CheckModel(&Model, why, sizeof(why)), why);
    FUZZ_Require(Model.num_channels >= 1 && Model.num_channels <= 12, "channel count");
    MIXER_Init();
    MIXER_CalcChannels();
    MIXER_CalcChannels();

    // The first save may normalise what a file can hold but the writer
    // leaves out (a zero pulse width, a map line read before its mode);
    // from then on a saved model reads back into the same file.
    FUZZ_Require(CONFIG_WriteModel(2) == 1, "first save");
    CONFIG_ReadModel(2);
    FUZZ_Require(MIXER_CheckModel(&Model, why, sizeof(why)), why);
    FUZZ_Require(CONFIG_WriteModel(3) == 1, "second save");
    CONFIG_ReadModel(3);
    FUZZ_Require(CONFIG_WriteModel(4) == 1, "third save");
    const std::string first = FUZZ_ReadFile("models/model3.ini"), second = FUZZ_ReadFile("models/model4.ini");
    if (first != second) {
        fprintf(stderr, "---- written\n%s---- written after reading that back\n%s----\n", first.c_str(), second.c_str());
        FUZZ_Require(false, "a written model reads back differently");
    }
    FUZZ_LeaveWorkDir();
    return 0;
}
