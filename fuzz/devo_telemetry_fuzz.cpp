// Received DEVO packets are outside input: any bytes must decode without
// overflow or out-of-bounds access, and what lands in the telemetry
// record must stay within what the packet layout can give.
//
// Input: 6 bytes chip ID, 1 byte of flags, 3 bytes transmitter ID, then
// 16-byte packets. Flag bit 0 makes each packet carry the ID (so the
// decoding itself is reached), bit 1 forces its type into 0x30..0x3F.
#include <cstring>

#include "protocol/devo_cyrf6936.h"
#include "telemetry.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 10)
        return 0;
    u8 mfg[6];
    memcpy(mfg, data, 6);
    const u8 flags = data[6];
    const u32 id = (u32)data[7] | (u32)data[8] << 8 | (u32)data[9] << 16;
    data += 10;
    size -= 10;
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DEVO);

    for (; size > 0; data += DEVO_PKT_LEN, size -= size < DEVO_PKT_LEN ? size : DEVO_PKT_LEN) {
        u8 pkt[DEVO_PKT_LEN] = {};
        memcpy(pkt, data, size < DEVO_PKT_LEN ? size : DEVO_PKT_LEN);
        if (flags & 2)
            pkt[0] = (u8)(0x30 | (pkt[0] & 0x0F));
        if (flags & 1) {
            // Bytes 13..15 are scrambled with chip ID entries 0..2.
            pkt[13] = (u8)(id ^ mfg[0]);
            pkt[14] = (u8)((id >> 8) ^ mfg[1]);
            pkt[15] = (u8)((id >> 16) ^ mfg[2]);
        }
        const u8 type = pkt[0];
        struct Telemetry before;
        memcpy(&before, (const void*)&Telemetry, sizeof(before));
        const int taken = DEVO_ParseTelemetry(pkt, mfg, id);

        if (taken != ((type & 0xF0) == 0x30 && pkt[13] == (u8)id && pkt[14] == (u8)(id >> 8) &&
                      pkt[15] == (u8)(id >> 16)))
            __builtin_trap();
        if (!taken && memcmp(&before, (const void*)&Telemetry, sizeof(before)) != 0)
            __builtin_trap();
        const struct telem_devo& devo = Telemetry.p.devo;
        for (int i = 0; i < 4; i++)
            if (devo.temp[i] < -20 || devo.temp[i] > 255 - 20)
                __builtin_trap();
        for (int i = 0; i < 2; i++)
            if (devo.rpm[i] % 120 != 0)
                __builtin_trap();
        // Decimal texts hold at most 7 digits, read up to the first other character.
        if (Telemetry.gps.altitude < 0 || Telemetry.gps.altitude > 999999000 || Telemetry.gps.velocity < 0 ||
            Telemetry.gps.velocity > 999999000)
            __builtin_trap();
        // Only DEVO value numbers and the GPS values 11..15 are ever marked.
        if ((Telemetry.updated[0] & 0x01) || (Telemetry.updated[1] & 0x04) || Telemetry.updated[2])
            __builtin_trap();
    }
    return 0;
}
