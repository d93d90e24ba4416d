// What an nRF24L01 answers is outside input: whatever the status register
// and the other reads say, the CFlie and KN callbacks must end each call
// (no endless wait), keep to their own delays, tune only channels they
// use, and load payloads of their own lengths. The channel values reach
// the s16 extremes, where CFlie's fixed-point products leave 32 bits.
//
// Input: byte 0 picks the protocol (bit 0), the Re-bind option (bit 1),
// the 1Mbps option (bit 2) and a start by the bind command (bit 3); bytes
// 1-4 are the fixed ID, bytes 5-16 the channel values (one byte each,
// scaled to -32768 .. 32512), byte 17 the channel count; the rest are the
// chip's answers, one per byte clocked, used round.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/cflie_nrf24l01.h"
#include "protocol/kn_nrf24l01.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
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
bool is_cflie;

void watch(int, u32, const u8* bytes, unsigned len, unsigned total, void*)
{
    if (len == 0)
        return;
    if (bytes[0] == NRF24L01_A0_TX_PAYLOAD) {
        const unsigned n = total - 1;
        if (is_cflie ? (n != 1 && n != 15) : n != 16)
            seen.bad_length++;
    }
    // Register writes only (a bank-1 row of four bytes shares the code).
    if (bytes[0] == (0x20 | NRF24L01_05_RF_CH) && total == 2 && len == 2) {
        // CFlie: the search's 0 .. 126 (a fixed ID gives 0 .. 99); KN: the
        // hop channels 2 .. 74 and the bind channel 83.
        const u8 ch = bytes[1];
        if (is_cflie ? ch > 126 : (ch != 83 && (ch < 2 || ch > 74)))
            seen.bad_channel++;
    }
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
        Channels[i] = (s16)((s8)data[5 + i] * 256);
    Model.num_channels = data[17];
    Model.proto_opts[0] = (data[0] >> 1) & 1;
    Model.proto_opts[1] = (data[0] >> 2) & 1;
    answers = data + 18;
    answers_len = size - 18;
    answer_pos = 0;
    seen = {};

    is_cflie = !(data[0] & 1);
    Model.protocol = is_cflie ? PROTOCOL_CFlie : PROTOCOL_KN;
    const ProtoCmdFn cmds = is_cflie ? CFlie_Cmds : KN_Cmds;
    u16 (*callback)(void) = is_cflie ? CFLIE_RunCallback : KN_RunCallback;

    EMU_SpiAnswer(chip_answer, nullptr);
    EMU_SpiCaptureSink(watch, nullptr);
    EMU_SpiCapture(1);
    cmds(data[0] & 8 ? PROTOCMD_BIND : PROTOCMD_INIT);
    CLOCK_StopTimer();
    // Past a full search sweep (127 channels at three rates) for CFlie.
    for (int i = 0; i < 800; i++) {
        const u16 delay = callback();
        const bool ok = is_cflie ? (delay == 10000 || delay == 500)
                                 : (delay == 150 || delay == 2000 || delay == 100);
        if (!ok)
            __builtin_trap();
        if (i == 400)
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
