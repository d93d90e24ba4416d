#pragma once
// A model of an A7105 protocol on the headless board: a cleared model, the
// emulated bus (echoing, or answering as a chip whose registers and FIFO
// a test sets), the virtual clock started at a known time, and helpers
// that pick the packets out of the captured bus traffic.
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
#include "protocol/spi/a7105.h"
#include "radio.h"
#include "scheduler.h"
#include "support/cleared_transmitter.h"
#include "support/console_capture.h"
#include "support/spi_log.h"
#include "target.h"
#include "telemetry.h"

using Bytes = std::vector<u8>;

// An A7105 as far as the protocols read it: every register reads what
// `regs` holds, the calibration register reads busy for `calc_busy` more
// reads (for ever when negative), each of its reads taking
// `ms_per_calc_read` of the virtual clock, the VCO band register reads its
// failure bit from read number `vco_band_fails_from` on (counted from 1;
// 0: as `regs` says), and the FIFO reads `fifo` from the start after each
// read-pointer reset.
struct FakeA7105 {
    u8 regs[A7105_32_FILTER_TEST + 1] = {};
    int calc_busy = 0;
    u32 ms_per_calc_read = 0;
    unsigned vco_band_fails_from = 0;
    unsigned vco_band_reads = 0;
    std::array<u8, 16> fifo = {};
    unsigned fifo_pos = 0;
    u8 address = 0;
    unsigned calc_reads = 0;

    static u8 answer(int module, unsigned pos, u8 out, void* data)
    {
        FakeA7105* chip = static_cast<FakeA7105*>(data);
        if (module != A7105)
            return out;
        if (pos == 0) {
            chip->address = out;
            if (out == A7105_RST_RDPTR)
                chip->fifo_pos = 0;
            return 0;
        }
        // Strobes (0x80 and up) and writes read nothing.
        if (chip->address >= 0x80 || !(chip->address & 0x40))
            return 0;
        const u8 reg = chip->address & 0x3F;
        if (reg == A7105_02_CALC) {
            chip->calc_reads++;
            HEADLESS_AddMs(chip->ms_per_calc_read);
            if (chip->calc_busy == 0)
                return 0;
            if (chip->calc_busy > 0)
                chip->calc_busy--;
            return 0x01;
        }
        if (reg == A7105_25_VCO_SBCAL_I && chip->vco_band_fails_from) {
            chip->vco_band_reads++;
            return chip->vco_band_reads >= chip->vco_band_fails_from ? A7105_MASK_VBCF : 0;
        }
        if (reg == A7105_05_FIFO_DATA)
            return chip->fifo[chip->fifo_pos++ % chip->fifo.size()];
        return reg < sizeof(chip->regs) ? chip->regs[reg] : 0;
    }
};

// One packet loaded into the FIFO, with the channel it was sent on.
struct A7105Packet {
    u32 at;  // milliseconds after the start
    u8 channel;
    Bytes bytes;
};

class A7105Test : public ClearedTransmitterTest {
public:
    static constexpr u32 START_MS = 50000;

protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        saved_model_ = Model;
        memset(&Model, 0, sizeof(Model));
        Transmitter.module_enable[A7105].port = 0xAAAAAAAA;
        Transmitter.module_enable[A7105].pin = 1 << 13;
        Model.num_channels = 8;
        Model.tx_power = TXPOWER_150mW;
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
        ClearedTransmitterTest::TearDown();
    }

    // Puts a chip that answers in place of the echo.
    void use_chip(FakeA7105& chip) { EMU_SpiAnswer(FakeA7105::answer, &chip); }

    // A fresh clock for one more start within a test.
    static void restart_clock()
    {
        SCHED_Reset();
        HEADLESS_SetMs(START_MS);
    }

    static u32 now() { return CLOCK_getms() - START_MS; }

    // Ticks until `ms` after the start.
    static void run_until(u32 ms)
    {
        while (now() < ms)
            HEADLESS_Tick();
    }

    // The packets loaded into the FIFO (the write-pointer reset, register
    // 0x05, the bytes) with the channel written to A7105_0F_PLL_I after each.
    static std::vector<A7105Packet> sent(const SpiLog& log)
    {
        std::vector<A7105Packet> out;
        const std::vector<SpiTransfer>& t = log.transfers();
        for (size_t i = 0; i < t.size(); i++) {
            if (t[i].module != A7105 || t[i].bytes.size() < 3 || t[i].bytes[0] != A7105_RST_WRPTR ||
                t[i].bytes[1] != A7105_05_FIFO_DATA)
                continue;
            A7105Packet s{t[i].ms - START_MS, 0, Bytes(t[i].bytes.begin() + 2, t[i].bytes.end())};
            if (i + 1 < t.size() && t[i + 1].bytes.size() == 2 && t[i + 1].bytes[0] == A7105_0F_PLL_I)
                s.channel = t[i + 1].bytes[1];
            out.push_back(s);
        }
        return out;
    }

    // The bytes of the transfers from `from` on, `count` of them.
    static std::vector<Bytes> bytes_of(const SpiLog& log, size_t from, size_t count)
    {
        std::vector<Bytes> out;
        for (size_t i = from; i < from + count && i < log.transfers().size(); i++)
            out.push_back(log.transfers()[i].bytes);
        return out;
    }

private:
    struct Model saved_model_;
};

// Hex bytes, for messages that show where two packets differ.
inline std::string hex(const Bytes& p)
{
    std::string s;
    char b[4];
    for (u8 v : p) {
        snprintf(b, sizeof(b), " %02X", v);
        s += b;
    }
    return s;
}
