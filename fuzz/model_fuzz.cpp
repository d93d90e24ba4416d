// Feeds arbitrary bytes as a model file: whatever the file holds, the
// model the reader leaves keeps the mixer's invariants, the channel
// computation runs on it, and the writer's file reads back into a model
// that writes the same file again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "config/model.h"
#include "config/model_check.h"
#include "config/tx.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "target.h"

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

// In memory where the machine has it: every save flushes to disk.
static char work_dir[] = "/dev/shm/model_fuzz.XXXXXX";
static char work_dir_tmp[] = "/tmp/model_fuzz.XXXXXX";
static int home_fd = -1;

static std::string path(const char* rel) { return std::string(work_dir) + "/" + rel; }

static void remove_work_dir(void)
{
    for (const char* f : {"models/model1.ini", "models/model2.ini", "models/model3.ini", "models/model4.ini", "layout/default.ini"})
        unlink(path(f).c_str());
    rmdir(path("models").c_str());
    rmdir(path("layout").c_str());
    rmdir(work_dir);
}

static std::string read_file(const char* rel)
{
    std::string s;
    FILE* f = fopen(rel, "rb");
    if (!f)
        abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

static void require(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "model_fuzz: %s\n", what);
        abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!mkdtemp(work_dir)) {
        if (!mkdtemp(work_dir_tmp))
            abort();
        memcpy(work_dir, work_dir_tmp, sizeof(work_dir_tmp));
    }
    atexit(remove_work_dir);
    if (mkdir(path("models").c_str(), 0755) != 0 || mkdir(path("layout").c_str(), 0755) != 0)
        abort();
    FILE* f = fopen(path("layout/default.ini").c_str(), "w");
    if (!f)
        abort();
    fputs("[gui-128x64]\nSmall-box=2,12,Timer1\nBig-box=2,24,Ch1\nquickpage1=Mixer\n", f);
    fclose(f);
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (home_fd < 0)
        abort();
    // The reader's messages are not the fuzzer's business.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    PROTOCOL_OverrideCmds(PROTOCOL_DEVO, fuzz_cmds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (chdir(work_dir) != 0)
        abort();
    FILE* f = fopen("models/model1.ini", "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);

    memset(&Transmitter, 0, sizeof(Transmitter));
    Transmitter.module_enable[CYRF6936].port = 0xBBBBBBBB;
    Transmitter.module_poweramp = 1 << CYRF6936;
    Transmitter.mode = MODE_2;

    CONFIG_ReadModel(1);
    char why[120];
    require(MIXER_CheckModel(&Model, why, sizeof(why)), why);
    require(Model.num_channels >= 1 && Model.num_channels <= 12, "channel count");
    MIXER_Init();
    MIXER_CalcChannels();
    MIXER_CalcChannels();

    // The first save may normalise what a file can hold but the writer
    // leaves out (a zero pulse width, a map line read before its mode);
    // from then on a saved model reads back into the same file.
    require(CONFIG_WriteModel(2) == 1, "first save");
    CONFIG_ReadModel(2);
    require(MIXER_CheckModel(&Model, why, sizeof(why)), why);
    require(CONFIG_WriteModel(3) == 1, "second save");
    CONFIG_ReadModel(3);
    require(CONFIG_WriteModel(4) == 1, "third save");
    const std::string first = read_file("models/model3.ini"), second = read_file("models/model4.ini");
    if (first != second) {
        fprintf(stderr, "---- written\n%s---- written after reading that back\n%s----\n", first.c_str(), second.c_str());
        require(false, "a written model reads back differently");
    }
    if (fchdir(home_fd) != 0)
        abort();
    return 0;
}
