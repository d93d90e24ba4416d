#pragma once
// A model of one of the CC2500 protocols on the headless board: a cleared
// model, the emulated bus (echoing, or answering as a chip with a part
// number, a version and a received packet in its FIFO), the virtual clock
// started at a known time, and helpers that turn the captured bus traffic
// into lines that show where an expectation differs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "headless.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cc2500.h"
#include "radio.h"
#include "scheduler.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/spi_log.h"
#include "target.h"
#include "telemetry.h"

using Bytes = std::vector<u8>;

// A CC2500 as far as the protocols read it: the part number and version,
// the receive byte count and the receive FIFO. Everything else reads 0.
struct FakeCc2500 {
    u8 partnum = 0;
    u8 version = 0;
    u8 rx_bytes = 0;
    Bytes fifo;
    u8 address = 0;

    static u8 answer(int module, unsigned pos, u8 out, void* data)
    {
        FakeCc2500* chip = static_cast<FakeCc2500*>(data);
        if (module != CC2500)
            return out;
        if (pos == 0) {
            chip->address = out;
            return 0;
        }
        const unsigned i = pos - 1;
        switch (chip->address) {
        case 0x80 | CC2500_30_PARTNUM: return chip->partnum;
        case 0x80 | CC2500_31_VERSION: return chip->version;
        case 0x80 | CC2500_3B_RXBYTES: return chip->rx_bytes;
        case 0xC0 | CC2500_3F_RXFIFO: return i < chip->fifo.size() ? chip->fifo[i] : 0;
        default: return 0;
        }
    }
};

class Cc2500Test : public ClearedTransmitterTest {
public:
    static constexpr u32 START_MS = 50000;

protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        saved_model_ = Model;
        memcpy(&saved_telemetry_, (const void*)&Telemetry, sizeof(Telemetry));
        memset(&Model, 0, sizeof(Model));
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        MCU_InitModules();
        Transmitter.module_enable[CC2500].port = 0xAAAAAAAA;
        Transmitter.module_enable[CC2500].pin = 0x4000;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_10mW;  // PATABLE 0xA9
        for (auto& c : Channels)
            c = 0;
        CLOCK_Init();
        HEADLESS_SetMs(START_MS);
        PROTOCOL_SetBindState(0);
    }

    void TearDown() override
    {
        CLOCK_StopTimer();
        EMU_SpiAnswer(nullptr, nullptr);
        SCHED_Reset();
        PROTOCOL_SetBindState(0);
        Model = saved_model_;
        memcpy((void*)&Telemetry, &saved_telemetry_, sizeof(Telemetry));
        ClearedTransmitterTest::TearDown();
    }

    void use_chip(FakeCc2500& chip) { EMU_SpiAnswer(FakeCc2500::answer, &chip); }

    // Runs a command; returns what it printed.
    static std::string command(ProtoCmdFn cmds, enum ProtoCmds cmd)
    {
        ConsoleCapture console;
        cmds(cmd);
        return console.finish();
    }

    static u32 now() { return CLOCK_getms() - START_MS; }

    // Ticks until `ms` after the start.
    static void run_until(u32 ms)
    {
        while (now() < ms)
            HEADLESS_Tick();
    }

private:
    struct Model saved_model_;
    struct Telemetry saved_telemetry_;
};

inline std::string hex_bytes(const Bytes& bytes)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < bytes.size(); i++) {
        snprintf(b, sizeof(b), i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

// The CC2500 transfers between two moments (ms after the start, both
// included), one "MS: HEX ..." line each, so a mismatch shows the first
// differing transfer.
inline std::string trace(const SpiLog& log, u32 from, u32 to)
{
    std::string s;
    for (const SpiTransfer& t : log.transfers()) {
        const u32 ms = t.ms - Cc2500Test::START_MS;
        if (t.module != CC2500 || ms < from || ms > to)
            continue;
        s += std::to_string(ms) + ": " + hex_bytes(t.bytes) + "\n";
    }
    return s;
}

struct SentPacket {
    u32 at;  // ms after the start
    u8 channel;  // the last CHANNR written before it
    Bytes bytes;  // what went into the transmit FIFO
};

// Every packet loaded into the transmit FIFO (a burst write to 0x3F),
// with the radio channel it went out on.
inline std::vector<SentPacket> sent(const SpiLog& log)
{
    std::vector<SentPacket> out;
    u8 channel = 0;
    for (const SpiTransfer& t : log.transfers()) {
        if (t.module != CC2500 || t.bytes.empty())
            continue;
        if (t.bytes.size() == 2 && t.bytes[0] == CC2500_0A_CHANNR)
            channel = t.bytes[1];
        if (t.bytes[0] == (0x40 | CC2500_3F_TXFIFO))
            out.push_back({t.ms - Cc2500Test::START_MS, channel, Bytes(t.bytes.begin() + 1, t.bytes.end())});
    }
    return out;
}
