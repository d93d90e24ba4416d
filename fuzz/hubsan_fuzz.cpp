// What a Hubsan model sends back is outside input: the answers to the bind
// steps (the radio ID, the confirmation) and the telemetry packets. Any
// bytes must keep the protocol within its states and the telemetry record
// within what a battery packet can give.
//
// Input: byte 0 picks the telemetry option (bit 0 set: off); the rest is
// read twice. First as 16-byte packets for the decoder. Then as the
// chip's answers while the packet callback runs: every register or FIFO
// read takes the next byte (the mode register's bit 0 says whether
// something arrived), until the input runs out.
#include <cstring>

#include "config/model.h"
#include "protocol/hubsan_a7105.h"
#include "protocol/protocol.h"
#include "protocol/spi/a7105.h"
#include "radio.h"
#include "target.h"
#include "telemetry.h"

static const u8* answers;
static size_t answers_left;
static u8 address;

static u8 fuzzed_chip(int module, unsigned pos, u8 out, void*)
{
    if (module != A7105)
        return out;
    if (pos == 0) {
        address = out;
        return 0;
    }
    // Only reads take input; a read past the input finds the chip busy.
    if (address >= 0x80 || !(address & 0x40))
        return 0;
    if (answers_left == 0)
        return 0x01;
    answers_left--;
    return *answers++;
}

// Everything but volt 1 and its updated bit stays as it was.
static void check_only_volt1_changed(const struct Telemetry& before)
{
    struct Telemetry now;
    memcpy(&now, (const void*)&Telemetry, sizeof(now));
    now.p.devo.volt[0] = before.p.devo.volt[0];
    now.updated[0] = (u8)((now.updated[0] & ~(1 << TELEM_DEVO_VOLT1)) | (before.updated[0] & (1 << TELEM_DEVO_VOLT1)));
    if (memcmp(&now, &before, sizeof(now)) != 0)
        __builtin_trap();
    if (Telemetry.p.devo.volt[0] > 255)
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 1)
        return 0;
    const u8 flags = data[0];
    data++;
    size--;

    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    TELEMETRY_SetType(TELEM_DEVO);
    for (size_t at = 0; at < size; at += HUBSAN_PKT_LEN) {
        u8 pkt[HUBSAN_PKT_LEN] = {};
        memcpy(pkt, data + at, size - at < HUBSAN_PKT_LEN ? size - at : HUBSAN_PKT_LEN);
        struct Telemetry before;
        memcpy(&before, (const void*)&Telemetry, sizeof(before));
        u8 sum = 0;
        for (u8 b : pkt)
            sum = (u8)(sum + b);
        const int taken = HUBSAN_ParseTelemetry(pkt);
        if (taken != (pkt[0] == 0xE1 && sum == 0))
            __builtin_trap();
        if (taken ? Telemetry.p.devo.volt[0] != pkt[13] : memcmp(&before, (const void*)&Telemetry, sizeof(before)) != 0)
            __builtin_trap();
    }

    memset(&Model, 0, sizeof(Model));
    Model.protocol = PROTOCOL_HUBSAN;
    Model.num_channels = 7;
    Model.proto_opts[1] = flags & 1;
    EMU_SpiAnswer(nullptr, nullptr);  // the set-up on the echoing bus always calibrates
    HUBSAN_Cmds(PROTOCMD_INIT);
    CLOCK_StopTimer();
    struct Telemetry before;
    memcpy(&before, (const void*)&Telemetry, sizeof(before));
    answers = data;
    answers_left = size;
    EMU_SpiAnswer(fuzzed_chip, nullptr);
    // Each call reads at least one byte while binding; the data states
    // read only when listening. The run ends once a few hundred calls in a
    // row have read nothing (the input is gone, or nothing is listened for).
    for (int calls = 0, idle = 0; calls < 20000 && idle < 400; calls++) {
        const size_t left = answers_left;
        const u16 delay = HUBSAN_RunCallback();
        switch (delay) {
        case 500: case 1000: case 3000: case 4500: case 15000: case 28000: break;
        default: __builtin_trap();
        }
        idle = answers_left == left ? idle + 1 : 0;
    }
    EMU_SpiAnswer(nullptr, nullptr);
    check_only_volt1_changed(before);
    if ((flags & 1) && memcmp(&before, (const void*)&Telemetry, sizeof(before)) != 0)
        __builtin_trap();  // with telemetry off nothing is read between packets
    PROTOCOL_SetBindState(0);
    return 0;
}
