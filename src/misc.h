#pragma once
// Small helpers shared by the whole firmware: CRC-32, UTF-8 decoding,
// bounded string copy, strict number parsing, the LFSR random generator,
// a file test and the USB wait of start-up.
#include <cstring>

#include "types.h"

// Scratch text for labels; valid until the next composition, main thread only.
extern char tempstring[400];

// State of the shared random generator (rand32), initially 0xB2C54A2F.
// Also clocked from protocol callbacks on the tick; the two threads never
// run at the same time, so it needs no lock.
extern u32 rand_seed;
extern const u32 LFSR_FEEDBACK;  // 0x80200003
extern const u32 LFSR_INTAP;     // 31

// CRC-32 as in zlib (reflected 0xEDB88320, init and final complement).
u32 Crc(const void* buffer, u32 size);

// Decodes the UTF-8 sequence at `str` into `*ch` and returns the byte after
// it. Returns null, leaving `*ch` alone, when the first byte cannot start a
// sequence or the text ends inside the sequence.
const char* utf8_to_u32(const char* str, u32* ch);

// glibc has its own strlcpy from 2.38 on, with the same contract; older
// C libraries get this one.
#if defined(__GLIBC__) && !(__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 38))
#define MISC_OWN_STRLCPY 1
// Copies at most bufsize-1 bytes and terminates (when bufsize > 0);
// returns the length of src.
size_t strlcpy(char* dst, const char* src, size_t bufsize);
#endif

void tempstring_cpy(const char* src);

// Decimal value of the whole text (leading white space and a sign allowed);
// 0 when anything follows the number. Values beyond int are clamped.
int exact_atoi(const char* str);

// Clocks the generator eight times, feeding in the bits of b (LSB first).
void update_lfsr(u32* lfsr, u8 b);
// Clocks *seed (rand_seed when seed is null) with `update`; returns the new state.
u32 rand32_r(u32* seed, u8 update);
u32 rand32(void);

// 1 if the file can be opened for reading.
int fexists(const char* file);

// USB mass-storage mode of start-up: waits for the power switch, then
// shuts down.
[[noreturn]] void USB_Connect(void);
