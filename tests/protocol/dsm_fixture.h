#pragma once
// A DSM model on the headless board: the DEVO fixture's cleared model,
// bus and clock, with the DSM protocol value and commands, and helpers
// for what a DSM trace is read by (channel changes with their codes).
#include "protocol/devo_fixture.h"

#include "misc.h"
#include "protocol/dsm2_cyrf6936.h"

// The constant transmitter ID D4 62 D6 AD D3 FF gives the CRC seed
// ~0xD462 = 0x2B9D and the SOP column (0xD4 + 0x62 + 0xD6 + 2) & 7 = 6,
// so the data code starts at column 7 - 6 = 1.
constexpr u16 DSM_CRC = 0x2B9D;

// The DSMX hop sequence from that ID.
constexpr u8 DSMX_CHANNELS[23] = {51, 3, 31, 65, 35, 23, 19, 63, 73, 29, 71, 25,
                                  13, 55, 39, 27, 37, 5,  53, 67, 57, 17, 33};

class DsmTest : public DevoTest {
protected:
    void SetUp() override
    {
        DevoTest::SetUp();
        Model.protocol = PROTOCOL_DSMX;
        Model.num_channels = 6;
        saved_seed_ = rand_seed;
    }
    void TearDown() override
    {
        rand_seed = saved_seed_;
        DevoTest::TearDown();
    }

    static std::string start(enum ProtoCmds cmd = PROTOCMD_INIT)
    {
        ConsoleCapture console;
        DSM2_Cmds(cmd);
        return console.finish();
    }

    // A channel change: the channel, then the CRC seed low and high byte,
    // then the SOP code and the 16-byte data code.
    struct ChannelChange {
        u32 at;
        u8 channel;
        u16 crc;
        std::vector<u8> sop;
        std::vector<u8> data;
    };
    static std::vector<ChannelChange> changes(const SpiLog& log)
    {
        std::vector<ChannelChange> out;
        const auto& t = log.transfers();
        for (size_t i = 0; i + 4 < t.size(); i++) {
            if (t[i].bytes.size() != 2 || t[i].bytes[0] != (0x80 | CYRF_00_CHANNEL) || t[i + 1].bytes[0] != 0x95 ||
                t[i + 4].bytes.size() != 17 || t[i + 4].bytes[0] != (0x80 | CYRF_23_DATA_CODE))
                continue;
            ChannelChange c{t[i].ms - START_MS, t[i].bytes[1], (u16)(t[i + 2].bytes[1] << 8 | t[i + 1].bytes[1]),
                            std::vector<u8>(t[i + 3].bytes.begin() + 1, t[i + 3].bytes.end()),
                            std::vector<u8>(t[i + 4].bytes.begin() + 1, t[i + 4].bytes.end())};
            out.push_back(c);
        }
        return out;
    }

private:
    u32 saved_seed_ = 0;
};
