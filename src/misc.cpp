// Small helpers shared by the whole firmware.
#include "misc.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "target.h"

u32 rand_seed = 0xB2C54A2F;
const u32 LFSR_FEEDBACK = 0x80200003;
const u32 LFSR_INTAP = 31;

// Poll interval of the USB wait; short enough that the window stays
// responsive, long enough not to keep a host core busy.
#define USB_WAIT_US 10000

u32 Crc(const void* buffer, u32 size)
{
    const u8* p = (const u8*)buffer;
    u32 crc = 0xFFFFFFFF;
    for (u32 i = 0; i < size; i++) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

const char* utf8_to_u32(const char* str, u32* ch)
{
    const u8* s = (const u8*)str;
    u8 b0 = s[0];
    int extra;
    u32 value;
    if (b0 < 0x80) {
        *ch = b0;
        return str + 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        value = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        value = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        value = b0 & 0x07;
    } else if ((b0 & 0xFC) == 0xF8) {
        extra = 4;
        value = b0 & 0x03;
    } else if ((b0 & 0xFE) == 0xFC) {
        extra = 5;
        value = b0 & 0x01;
    } else {
        return nullptr;
    }
    // Continuation bytes are not checked for their 10xxxxxx marker, but a
    // terminator among them ends the text: stepping over it would send the
    // caller past the end of the string.
    for (int i = 1; i <= extra; i++) {
        if (s[i] == 0)
            return nullptr;
        value = (value << 6) | (s[i] & 0x3F);
    }
    *ch = value;
    return str + 1 + extra;
}

#ifdef MISC_OWN_STRLCPY
size_t strlcpy(char* dst, const char* src, size_t bufsize)
{
    size_t len = strlen(src);
    if (bufsize) {
        size_t n = len < bufsize - 1 ? len : bufsize - 1;
        memcpy(dst, src, n);
        dst[n] = '\0';
    }
    return len;
}
#endif

void tempstring_cpy(const char* src) { strlcpy(tempstring, src, sizeof(tempstring)); }

int exact_atoi(const char* str)
{
    char* end;
    long value = strtol(str, &end, 10);
    if (*end != '\0')
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return (int)value;
}

void update_lfsr(u32* lfsr, u8 b)
{
    u32 s = *lfsr;
    for (int i = 0; i < 8; i++) {
        u32 feedback = (s & 1) ? LFSR_FEEDBACK : 0;
        // With a 0 input bit the NOT term is all ones, so the state is
        // inverted on every such step.
        s = (s >> 1) ^ feedback ^ ~((u32)(b & 1) << LFSR_INTAP);
        b >>= 1;
    }
    *lfsr = s;
}

u32 rand32_r(u32* seed, u8 update)
{
    u32* state = seed ? seed : &rand_seed;
    update_lfsr(state, update);
    return *state;
}

u32 rand32(void) { return rand32_r(nullptr, 0); }

int fexists(const char* file)
{
    FILE* fh = fopen(file, "r");
    if (!fh)
        return 0;
    fclose(fh);
    return 1;
}

void USB_Connect(void)
{
    USB_Enable(0, 1);
    while (!PWR_CheckPowerSwitch())
        _usleep(USB_WAIT_US);
    PWR_Shutdown();
}
