// What an nRF24L01 answers is outside input: whatever the status register
// and the other reads say, the V202, SLT, HiSky and H377 callbacks must
// end each call (no endless wait), keep to their own delays, tune only
// channels the chip has, and load payloads of their own length.
//
// Input: byte 0 picks the protocol (bits 0-1), the Re-bind option (bit 2)
// and a start by the bind command (bit 3); bytes 1-4 are the fixed ID, bytes 5-16 the channel values (one
// byte each, scaled to -12700 .. 12700), byte 17 the channel count; the
// rest are the chip's answers, one per byte clocked, used round.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/h377_nrf24l01.h"
#include "protocol/hisky_nrf24l01.h"
#include "protocol/protocol.h"
#include "protocol/slt_nrf24l01.h"
#include "protocol/spi/nrf24l01.h"
#include "protocol/v202_nrf24l01.h"
#include "radio.h"
#include "target.h"

namespace {

const u8* answers;
size_t answers_len;
size_t answer_pos;

u8 chip_answer(int, unsigned, u8 out, void*)
{
    if (answers_len == 0)
        return out;
    return answers[answer_pos++ % answers_len];
}

struct Seen {
    int bad_length;
    int bad_channel;
};
Seen seen;
unsigned payload_len;  // the protocol's own payload length(s)
unsigned other_len;
unsigned max_channel;

void watch(int, u32, const u8* bytes, unsigned len, unsigned total, void*)
{
    if (len == 0)
        return;
    if (bytes[0] == NRF24L01_A0_TX_PAYLOAD && total - 1 != payload_len && total - 1 != other_len)
        seen.bad_length++;
    if (bytes[0] == (0x20 | NRF24L01_05_RF_CH) && len == 2 && bytes[1] > max_channel)
        seen.bad_channel++;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The protocols print; keep the fuzzer's own output readable.
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    close(null_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    if (size < 18)
        return 0;
    memset(&Model, 0, sizeof(Model));
    Model.tx_power = TXPOWER_100mW;
    Model.fixed_id = (u32)data[1] | (u32)data[2] << 8 | (u32)data[3] << 16 | (u32)data[4] << 24;
    for (int i = 0; i < 12; i++)
        Channels[i] = (s16)((s8)data[5 + i] * 100);
    Model.num_channels = data[17];
    Model.proto_opts[0] = (data[0] >> 2) & 1;
    answers = data + 18;
    answers_len = size - 18;
    answer_pos = 0;
    seen = {};

    ProtoCmdFn cmds;
    u16 (*callback)(void);
    switch (data[0] & 3) {
    case 0:
        Model.protocol = PROTOCOL_V202;
        cmds = V202_Cmds;
        callback = V202_RunCallback;
        payload_len = other_len = 16;
        max_channel = 64;  // the highest table entry plus the largest increment
        break;
    case 1:
        Model.protocol = PROTOCOL_SLT;
        cmds = SLT_Cmds;
        callback = SLT_RunCallback;
        payload_len = 7;
        other_len = 4;  // the bind packet: the ID
        max_channel = 80;  // the bind channel; hop channels stay below
        break;
    case 2:
        Model.protocol = PROTOCOL_HiSky;
        cmds = HiSky_Cmds;
        callback = HISKY_RunCallback;
        payload_len = other_len = 10;
        max_channel = 81;
        break;
    default:
        Model.protocol = PROTOCOL_H377;
        cmds = H377_Cmds;
        callback = H377_RunCallback;
        payload_len = other_len = 10;
        max_channel = 86;  // the highest set start 29 plus 19 steps of 3
        break;
    }

    EMU_SpiAnswer(chip_answer, nullptr);
    EMU_SpiCaptureSink(watch, nullptr);
    EMU_SpiCapture(1);
    cmds(data[0] & 8 ? PROTOCMD_BIND : PROTOCMD_INIT);
    CLOCK_StopTimer();
    for (int i = 0; i < 400; i++) {
        const u16 delay = callback();
        bool ok;
        switch (Model.protocol) {
        case PROTOCOL_V202: ok = delay == 150 || delay == 100 || delay == 4000; break;
        case PROTOCOL_SLT: ok = delay == 150 || delay == 19000 || delay == 1000 || delay == 20000; break;
        default: ok = delay == 100; break;
        }
        if (!ok)
            __builtin_trap();
        if (i == 200)
            Model.tx_power = (enum TxPower)(data[1] & 7);  // the power update path
    }
    cmds(PROTOCMD_DEINIT);
    EMU_SpiCapture(0);
    EMU_SpiCaptureSink(nullptr, nullptr);
    EMU_SpiAnswer(nullptr, nullptr);
    PROTOCOL_SetBindState(0);
    if (seen.bad_length || seen.bad_channel)
        __builtin_trap();
    return 0;
}
