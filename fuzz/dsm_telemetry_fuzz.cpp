// Received DSM packets are outside input: any bytes must decode without
// overflow or out-of-bounds access, and what lands in the telemetry record
// must stay within what the packet layout can give.
//
// Input: 16-byte packets, one after another (a short last one is padded
// with zeros), so sequences of GPS packets are reached too.
#include <cstring>

#include "protocol/dsm2_cyrf6936.h"
#include "telemetry.h"

static bool known_type(u8 t) { return t == 0x7F || t == 0xFF || t == 0x7E || t == 0xFE || t == 0x16 || t == 0x17; }

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DSM);
    // BCD bytes with nibbles up to 15 read as at most 165.
    const s32 max_coord = 165 * 3600000 + 165 * 60000 + 165 * 600 + 165 * 6 + 360000000;
    for (; size > 0; data += DSM_PKT_LEN, size -= size < DSM_PKT_LEN ? size : DSM_PKT_LEN) {
        u8 pkt[DSM_PKT_LEN] = {};
        memcpy(pkt, data, size < DSM_PKT_LEN ? size : DSM_PKT_LEN);
        u8 copy[DSM_PKT_LEN];
        memcpy(copy, pkt, sizeof(copy));
        struct Telemetry before;
        memcpy(&before, (const void*)&Telemetry, sizeof(before));
        const int taken = DSM2_ParseTelemetry(pkt);

        if (memcmp(copy, pkt, sizeof(copy)) != 0)
            __builtin_trap();  // the packet is read only
        if (taken != (int)known_type(pkt[0]))
            __builtin_trap();
        if (!taken && memcmp(&before, (const void*)&Telemetry, sizeof(before)) != 0)
            __builtin_trap();
        const struct telem_dsm_flog& flog = Telemetry.p.dsm.flog;
        if (flog.temp < -100 || flog.temp > 500)
            __builtin_trap();
        if (flog.rpm != 0 && flog.rpm < 60000000 / 0xFFFE)
            __builtin_trap();
        if (flog.volt[0] > 6554 || flog.volt[1] > 6554)
            __builtin_trap();
        const struct gps& gps = Telemetry.gps;
        if (gps.altitude < 0 || gps.altitude > 165 * 1000000 + 16665 * 100)
            __builtin_trap();
        if (gps.velocity < 0 || gps.velocity > 16665 * 5556 / 108)
            __builtin_trap();
        if (gps.latitude > max_coord || gps.latitude < -max_coord || gps.longitude > max_coord ||
            gps.longitude < -max_coord)
            __builtin_trap();
        if (gps.time >> 17)
            __builtin_trap();  // no date fields
        // Only the DSM value numbers 1..10 and the GPS values 11..15 are marked.
        if ((Telemetry.updated[0] & 0x01) || Telemetry.updated[2])
            __builtin_trap();
    }
    return 0;
}
