// Shared by the nRF24L01 fuzz targets: the model and the chip's answers
// taken from the input, and the bus watched around one run.
//
// Input: byte 0 is the target's own (protocol and options); bytes 1-4 are
// the fixed ID, bytes 5-16 the channel values (one byte each, times the
// target's scale), byte 17 the channel count; the rest are the chip's
// answers, one per byte clocked, used round.
#pragma once

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "config/model.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "radio.h"
#include "target.h"

namespace nrf24_fuzz {

constexpr size_t HEADER_LEN = 18;

// What the bus watcher found wrong in a run.
struct Seen {
    int bad_length;
    int bad_channel;
};
inline Seen seen;

inline const u8* answers;
inline size_t answers_len;
inline size_t answer_pos;

inline u8 chip_answer(int, unsigned, u8 out, void*)
{
    if (answers_len == 0)
        return out;
    return answers[answer_pos++ % answers_len];
}

// The protocols print; keep the fuzzer's own output readable.
inline void quiet_stdout(void)
{
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    close(null_fd);
}

// A fresh model from the input's header, channel values times `scale`;
// false for an input too short to hold it.
inline bool load_input(const u8* data, size_t size, int scale)
{
    if (size < HEADER_LEN)
        return false;
    memset(&Model, 0, sizeof(Model));
    Model.tx_power = TXPOWER_100mW;
    Model.fixed_id = (u32)data[1] | (u32)data[2] << 8 | (u32)data[3] << 16 | (u32)data[4] << 24;
    for (int i = 0; i < 12; i++)
        Channels[i] = (s16)((s8)data[5 + i] * scale);
    Model.num_channels = data[17];
    answers = data + HEADER_LEN;
    answers_len = size - HEADER_LEN;
    answer_pos = 0;
    seen = {};
    return true;
}

// Answers the chip's reads from the input and shows every transfer to
// `watch` until end_run.
inline void start_run(spi_capture_sink watch)
{
    EMU_SpiAnswer(chip_answer, nullptr);
    EMU_SpiCaptureSink(watch, nullptr);
    EMU_SpiCapture(1);
}

// Stops the protocol and the bus capture; a run the watcher found wrong
// ends the fuzzer.
inline void end_run(ProtoCmdFn cmds)
{
    cmds(PROTOCMD_DEINIT);
    EMU_SpiCapture(0);
    EMU_SpiCaptureSink(nullptr, nullptr);
    EMU_SpiAnswer(nullptr, nullptr);
    PROTOCOL_SetBindState(0);
    if (seen.bad_length || seen.bad_channel)
        __builtin_trap();
}

}  // namespace nrf24_fuzz
