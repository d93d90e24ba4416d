// Received FrSky two-way packets are outside input: any bytes of any
// length must decode without overflow or out-of-bounds access, and what
// lands in the telemetry record must stay within what the packet layout
// can give.
//
// Input: 1 byte of flags, 4 bytes transmitter ID (least significant
// first), then packets, each a length byte and that many bytes (fewer
// at the end). Flag bit 0 makes each packet carry the ID, bit 1 gives it
// a consistent length byte, so the hub decoding itself is reached.
#include <cstring>
#include <vector>

#include "protocol/frsky2way_cc2500.h"
#include "telemetry.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 5)
        return 0;
    const u8 flags = data[0];
    const u32 id = (u32)data[1] | (u32)data[2] << 8 | (u32)data[3] << 16 | (u32)data[4] << 24;
    data += 5;
    size -= 5;
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_FRSKY);

    while (size > 0) {
        size_t len = data[0];
        data++;
        size--;
        if (len > size)
            len = size;
        // A buffer of exactly the packet's size, so a read past it is caught.
        std::vector<u8> pkt(data, data + len);
        data += len;
        size -= len;
        if ((flags & 1) && len >= 3) {
            pkt[1] = (u8)id;
            pkt[2] = (u8)(id >> 8);
        }
        if ((flags & 2) && len >= 3)
            pkt[0] = (u8)(len - 3);

        struct Telemetry before;
        memcpy(&before, (const void*)&Telemetry, sizeof(before));
        const int taken = FRSKY2WAY_ParseTelemetry(pkt.data(), (int)len, id);

        const bool expected = len >= 5 && pkt[1] == (u8)id && pkt[2] == (u8)(id >> 8) && (size_t)pkt[0] + 3 == len;
        if (taken != (expected ? 1 : 0))
            __builtin_trap();
        if (!taken && memcmp(&before, (const void*)&Telemetry, sizeof(before)) != 0)
            __builtin_trap();
        const struct telem_frsky& f = Telemetry.p.frsky;
        if (f.volt[0] > 255 * 52 / 100 || f.volt[1] > 255 * 132 / 1000)
            __builtin_trap();
        if (f.rpm % 60 != 0 && f.rpm != 0xFFFF)
            __builtin_trap();
        // Only FrSky values 1..6 and the GPS values 11..15 are ever marked.
        if ((Telemetry.updated[0] & ~0x7E) || (Telemetry.updated[1] & ~0xF8) || Telemetry.updated[2])
            __builtin_trap();
    }
    return 0;
}
