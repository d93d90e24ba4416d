#pragma once
// An nRF24L01 protocol on the headless board: a cleared model, the
// emulated bus (echoing, or answering as a chip whose status register
// says what a test wants), the virtual clock started at a known time, and
// helpers that pick the payloads, channel changes and other register
// writes out of the captured bus traffic.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "headless.h"
#include "mixer.h"
#include "music.h"
#include "protocol/protocol.h"
#include "protocol/spi/nrf24l01.h"
#include "radio.h"
#include "scheduler.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/music_log.h"
#include "support/spi_log.h"
#include "target.h"

using Bytes = std::vector<u8>;

// The nRF24L01 as far as the protocols read it: every command answers
// `status`, and so does a read of the status register. Other reads give
// the echo's 0xFF. Bit 7 of the status makes it a BK2421, as the echoing
// bus appears, so the bank set-up is the same.
struct FakeNrf {
    u8 status = 0xAE;  // BK2421, transmitted (TX_DS), transmit FIFO empty
    u8 command = 0;

    static u8 answer(int module, unsigned pos, u8 out, void* data)
    {
        FakeNrf* chip = static_cast<FakeNrf*>(data);
        if (module != NRF24L01)
            return out;
        if (pos == 0) {
            chip->command = out;
            return chip->status;
        }
        return chip->command == NRF24L01_07_STATUS ? chip->status : 0xFF;
    }
};

struct Payload {
    u32 at;  // milliseconds after the start
    Bytes bytes;
};

struct RegWrite {
    u32 at;
    Bytes bytes;  // what followed the write command
};

// The tunes a test saw start, in order, as their event numbers.
inline std::vector<int>& seen_tunes()
{
    static std::vector<int> tunes;
    return tunes;
}

class Nrf24Test : public ClearedTransmitterTest {
public:
    static constexpr u32 START_MS = 70000;

protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        saved_model_ = Model;
        memset(&Model, 0, sizeof(Model));
        MCU_InitModules();
        Model.num_channels = 6;
        Model.tx_power = TXPOWER_100mW;  // RF_SETUP power level 3
        for (auto& c : Channels)
            c = 0;
        CLOCK_Init();
        HEADLESS_SetMs(START_MS);
        PROTOCOL_SetBindState(0);
        // Every event gets a tune, so each request shows up in the trace.
        MusicLog_Begin();
        MUSIC_PlayPending();  // a request an earlier test left behind
        seen_tunes().clear();
        MUSIC_SetTrace([](enum Music music, const char*) { seen_tunes().push_back(music); });
    }

    void TearDown() override
    {
        CLOCK_StopTimer();
        // Lines the callbacks queued and nobody read stay out of the next test.
        ConsoleCapture leftover;
        CONSOLE_DrainTickLines();
        leftover.finish();
        MUSIC_SetTrace(nullptr);
        MusicLog_End();
        EMU_SpiAnswer(nullptr, nullptr);
        SCHED_Reset();
        Model = saved_model_;
        ClearedTransmitterTest::TearDown();
    }

    // Puts a chip that answers in place of the echo.
    void use_chip(FakeNrf& chip) { EMU_SpiAnswer(FakeNrf::answer, &chip); }

    // Sends `cmd` to the protocol; returns what it printed.
    static std::string command(ProtoCmdFn fn, enum ProtoCmds cmd)
    {
        ConsoleCapture console;
        fn(cmd);
        return console.finish();
    }

    static u32 now() { return CLOCK_getms() - START_MS; }

    // Ticks until `ms` after the start, playing the tunes the callbacks
    // asked for as the main loop would.
    static void run_until(u32 ms)
    {
        while (now() < ms) {
            HEADLESS_Tick();
            MUSIC_PlayPending();
        }
    }

    // The payloads loaded into the chip.
    static std::vector<Payload> payloads(const SpiLog& log)
    {
        std::vector<Payload> out;
        for (const SpiTransfer& t : log.transfers())
            if (t.module == NRF24L01 && t.bytes.size() > 1 && t.bytes[0] == NRF24L01_A0_TX_PAYLOAD)
                out.push_back({t.ms - START_MS, Bytes(t.bytes.begin() + 1, t.bytes.end())});
        return out;
    }

    // Writes of one register, in order.
    static std::vector<RegWrite> writes(const SpiLog& log, u8 reg)
    {
        std::vector<RegWrite> out;
        for (const SpiTransfer& t : log.transfers())
            if (t.module == NRF24L01 && t.bytes.size() > 1 && t.bytes[0] == (0x20 | reg))
                out.push_back({t.ms - START_MS, Bytes(t.bytes.begin() + 1, t.bytes.end())});
        return out;
    }

    // The channel each payload went out on: the last RF_CH write before it.
    static std::vector<int> payload_channels(const SpiLog& log)
    {
        std::vector<int> out;
        int channel = -1;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.module != NRF24L01 || t.bytes.empty())
                continue;
            if (t.bytes[0] == (0x20 | NRF24L01_05_RF_CH) && t.bytes.size() == 2)
                channel = t.bytes[1];
            else if (t.bytes[0] == NRF24L01_A0_TX_PAYLOAD)
                out.push_back(channel);
        }
        return out;
    }

    // The transfers of one moment, "HEX HEX ...\n" each.
    static std::string at(const SpiLog& log, u32 ms)
    {
        std::string s;
        for (const SpiTransfer& t : log.transfers()) {
            if (t.ms != START_MS + ms)
                continue;
            s += hex(t.bytes) + "\n";
        }
        return s;
    }

public:
    static std::string hex(const Bytes& b)
    {
        std::string s;
        char buf[4];
        for (size_t i = 0; i < b.size(); i++) {
            snprintf(buf, sizeof(buf), i ? " %02X" : "%02X", b[i]);
            s += buf;
        }
        return s;
    }

private:
    struct Model saved_model_;
};

// The bank set-up's bus traffic that ends every chip set-up here: bank 1,
// the status read, the full set of bank-1 rows, bank 0.
inline std::string bank_setup_lines()
{
    return "50 53\n07 FF\n"
           "20 40 4B 01 E2\n21 C0 4B 00 00\n22 D0 FC 8C 02\n23 F9 00 39 21\n24 C1 96 9A 1B\n25 24 06 7F A6\n"
           "26 00 00 00 00\n27 00 00 00 00\n28 00 00 00 00\n29 00 00 00 00\n2A 00 00 00 00\n2B 00 00 00 00\n"
           "2C 00 12 73 00\n2D 46 B4 80 00\n2E 41 10 04 82 20 08 08 F2 7D EF FF\n"
           "24 C7 96 9A 1B\n24 C1 96 9A 1B\n50 53\n";
}
