// A private work directory for the fuzz targets that hand the firmware its
// input as a file. The firmware opens files by paths below the working
// directory, while libFuzzer reads its corpus and writes crash files by
// paths relative to the directory it started in: each input enters the
// work directory and leaves it again before anything may abort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the work directory (in memory where the machine has it, since every
// save flushes to disk) with the given subdirectories (a null-ended list,
// or null), removes it at exit, and keeps the firmware's console output
// off the fuzzer's. `name` labels the directory and the failure messages.
void FUZZ_MakeWorkDir(const char* name, const char* const* subdirs);

// Enters the work directory with this input as the file `rel` there.
void FUZZ_EnterWorkDir(const char* rel, const uint8_t* data, size_t size);
void FUZZ_LeaveWorkDir(void);

// A path inside the work directory, for use from outside it.
std::string FUZZ_WorkPath(const char* rel);

// Write and read whole files relative to the current directory; any I/O
// failure aborts, as the fuzzer cannot go on without its file.
void FUZZ_WriteFile(const char* rel, const uint8_t* data, size_t size);
std::string FUZZ_ReadFile(const char* rel);

// A failed check: says which on stderr, leaves the work directory so the
// crash file lands where libFuzzer looks for it, and aborts.
void FUZZ_Require(bool ok, const char* what);
