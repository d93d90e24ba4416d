// Feeds arbitrary bytes as the transmitter settings file. Whatever is read
// must be a record the transmitter can use, and writing it and reading it
// back must give the same record.
#include <cstdint>
#include <cstring>

#include "config/tx.h"
#include "telemetry.h"
#include "target.h"
#include "fuzz_workdir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FUZZ_MakeWorkDir("tx_fuzz", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_EnterWorkDir("tx.ini", data, size);
    CONFIG_LoadTx();

    FUZZ_Require(Transmitter.current_model != 0, "current model 0");
    FUZZ_Require(Transmitter.mode >= MODE_1 && Transmitter.mode <= MODE_4, "stick mode");
    FUZZ_Require(!(Transmitter.telem & ~(TELEMUNIT_FAREN | TELEMUNIT_FEET)), "telemetry units");

    struct Transmitter read;
    memcpy(&read, &Transmitter, sizeof(read));
    FUZZ_Require(CONFIG_WriteTx(), "save");
    CONFIG_LoadTx();
    FUZZ_Require(memcmp(&read, &Transmitter, sizeof(read)) == 0, "a written file reads back differently");
    FUZZ_LeaveWorkDir();
    return 0;
}
