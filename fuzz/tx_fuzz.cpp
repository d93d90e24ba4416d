// Feeds arbitrary bytes as the transmitter settings file. Whatever is read
// must be a record the transmitter can use, and writing it and reading it
// back must give the same record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/tx.h"
#include "telemetry.h"
#include "target.h"

static char work_dir[] = "/tmp/tx_fuzz.XXXXXX";
static int home_fd = -1;

static void remove_work_dir(void)
{
    char path[sizeof(work_dir) + 16];
    snprintf(path, sizeof(path), "%s/tx.ini", work_dir);
    unlink(path);
    rmdir(work_dir);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A directory of its own (entered only while reading and writing, as the
    // fuzzer's corpus paths are relative), and the reader's messages kept
    // off the fuzzer's output.
    if (!mkdtemp(work_dir))
        abort();
    atexit(remove_work_dir);
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (home_fd < 0)
        abort();
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
        dup2(null, 1);
    return 0;
}

static void put_file(const uint8_t* data, size_t size)
{
    FILE* f = fopen("tx.ini", "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (chdir(work_dir) != 0)
        abort();
    put_file(data, size);
    CONFIG_LoadTx();

    if (Transmitter.current_model == 0)
        abort();
    if (Transmitter.mode < MODE_1 || Transmitter.mode > MODE_4)
        abort();
    if (Transmitter.telem & ~(TELEMUNIT_FAREN | TELEMUNIT_FEET))
        abort();

    struct Transmitter read;
    memcpy(&read, &Transmitter, sizeof(read));
    if (!CONFIG_WriteTx())
        abort();
    CONFIG_LoadTx();
    if (memcmp(&read, &Transmitter, sizeof(read)) != 0)
        abort();
    if (fchdir(home_fd) != 0)
        abort();
    return 0;
}
