#pragma once
// A DEVO model on the headless board: a cleared 8-channel model, the
// emulated bus (echoing, or answering as a chip that completes its
// transmits and may hold a received packet), the virtual clock started
// at a known time, and helpers that pick the packets and channel changes
// out of the captured bus traffic.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "headless.h"
#include "mixer.h"
#include "protocol/protocol.h"
#include "protocol/spi/cyrf6936.h"
#include "radio.h"
#include "scheduler.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/spi_log.h"
#include "target.h"
#include "telemetry.h"

using Packet = std::array<u8, 16>;

// A CYRF6936 as far as the protocol reads it: the manufacturer ID, the two
// interrupt status registers and the receive buffer. Everything else reads 0.
struct FakeCyrf {
    u8 mfg[6] = {};
    u8 tx_irq = 0;
    u8 rx_irq = 0;
    Packet rx = {};
    u8 address = 0;

    static u8 answer(int module, unsigned pos, u8 out, void* data)
    {
        FakeCyrf* chip = static_cast<FakeCyrf*>(data);
        if (module != CYRF6936)
            return out;
        if (pos == 0) {
            chip->address = out;
            return 0;
        }
        if (chip->address & 0x80)  // a write
            return 0;
        const unsigned i = pos - 1;
        switch (chip->address) {
        case CYRF_04_TX_IRQ_STATUS: return chip->tx_irq;
        case CYRF_07_RX_IRQ_STATUS: return chip->rx_irq;
        case CYRF_25_MFG_ID: return i < 6 ? chip->mfg[i] : 0;
        case CYRF_21_RX_BUFFER: return i < 16 ? chip->rx[i] : 0;
        default: return 0;
        }
    }
};

struct Sent {
    u32 at;  // milliseconds after the start
    Packet bytes;
};

struct Tune {
    u32 at;
    u8 channel;
};

class DevoTest : public ClearedTransmitterTest {
public:
    static constexpr u32 START_MS = 50000;

protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        saved_model_ = Model;
        memset(&Model, 0, sizeof(Model));
        MCU_InitModules();
        Model.protocol = PROTOCOL_DEVO;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_100mW;  // TX_CFG 0x0E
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
        Model = saved_model_;
        ClearedTransmitterTest::TearDown();
    }

    // Puts a chip that answers in place of the echo.
    void use_chip(FakeCyrf& chip) { EMU_SpiAnswer(FakeCyrf::answer, &chip); }

    // Starts the protocol; returns what it printed.
    static std::string start()
    {
        ConsoleCapture console;
        DEVO_Cmds(PROTOCMD_INIT);
        return console.finish();
    }

    static u32 now() { return CLOCK_getms() - START_MS; }

    // Ticks until `ms` after the start.
    static void run_until(u32 ms)
    {
        while (now() < ms)
            HEADLESS_Tick();
    }

    // The packets loaded into the chip's transmit buffer.
    static std::vector<Sent> sent(const SpiLog& log)
    {
        std::vector<Sent> out;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.module != CYRF6936 || t.bytes.size() != 17 || t.bytes[0] != (0x80 | CYRF_20_TX_BUFFER))
                continue;
            Sent s{t.ms - START_MS, {}};
            std::copy(t.bytes.begin() + 1, t.bytes.end(), s.bytes.begin());
            out.push_back(s);
        }
        return out;
    }

    // Every change of the radio channel after the start's scan and tuning.
    static std::vector<Tune> hops(const SpiLog& log)
    {
        std::vector<Tune> out;
        for (const SpiTransfer& t : log.transfers())
            if (t.ms != START_MS && t.bytes.size() == 2 && t.bytes[0] == (0x80 | CYRF_00_CHANNEL))
                out.push_back({t.ms - START_MS, t.bytes[1]});
        return out;
    }

    // Data and beacon packets go out XORed with the manufacturer ID,
    // byte n with entry (n - 1) mod 4; the same XOR takes it off again.
    static Packet scrambled(Packet p, const u8* mfg)
    {
        for (int n = 1; n < 16; n++)
            p[n] ^= mfg[(n - 1) % 4];
        return p;
    }

private:
    struct Model saved_model_;
};

// Hex bytes of a packet, for messages that show where two differ.
inline std::string hex(const Packet& p)
{
    std::string s;
    char b[4];
    for (u8 v : p) {
        snprintf(b, sizeof(b), " %02X", v);
        s += b;
    }
    return s;
}
