// Decoding of FrSky two-way telemetry: the two analogue voltages and the
// sensor-hub frames, from hand-made packets, and what the telemetry pages
// then show for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/tx.h"
#include "protocol/frsky2way_cc2500.h"
#include "support/cleared_transmitter.h"
#include "telemetry.h"

namespace {

using Bytes = std::vector<u8>;

constexpr u32 ID = 0xDB31F825;  // sent as 25 F8

// A packet of the transmitter ID: length byte, ID, the two voltage bytes,
// one byte the decoder skips, then the hub bytes, closed by a marker and
// two spare bytes so the scan reaches the last frame.
Bytes packet(u8 volt1, u8 volt2, const Bytes& hub)
{
    Bytes p = {0, 0x25, 0xF8, volt1, volt2, 0x00};
    p.insert(p.end(), hub.begin(), hub.end());
    p.insert(p.end(), {0x5E, 0, 0});
    p[0] = (u8)(p.size() - 3);
    return p;
}

// One hub frame without its closing marker (the next frame's marker, or
// the packet's, closes it).
Bytes frame(u8 id, u16 v) { return {0x5E, id, (u8)v, (u8)(v >> 8)}; }

Bytes frames(std::initializer_list<Bytes> list)
{
    Bytes out;
    for (const Bytes& f : list)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

bool updated(int value) { return Telemetry.updated[value / 8] & (1 << (value % 8)); }

class FrskyTelemetry : public ClearedTransmitterTest {
protected:
    void SetUp() override
    {
        ClearedTransmitterTest::SetUp();
        memcpy(&saved_, (const void*)&Telemetry, sizeof(Telemetry));
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_FRSKY);
    }
    void TearDown() override
    {
        memcpy((void*)&Telemetry, &saved_, sizeof(Telemetry));
        ClearedTransmitterTest::TearDown();
    }

    static int parse(const Bytes& p) { return FRSKY2WAY_ParseTelemetry(p.data(), (int)p.size(), ID); }

    static std::string shown(int value)
    {
        char s[64];
        return TELEMETRY_GetValueStr(s, (unsigned)value);
    }

private:
    struct Telemetry saved_;
};

TEST_F(FrskyTelemetry, VoltagesAndTheSensorHubItemsLandInTheRecord)
{
    // volt 1: 231 * 52 / 100 = 120 (12.0V); volt 2: 255 * 132 / 1000 = 33 (3.3V).
    const Bytes p = packet(231, 255,
                           frames({
                               frame(0x02, 25),                // temperature 1: 25C
                               frame(0x05, (u16)-10),          // temperature 2: -10C
                               frame(0x03, 100),               // 100 * 60 rpm
                               frame(0x06, 123),               // volt 3: 12.3V
                               frame(0x01, (u16)-2),           // GPS altitude -2000 mm ...
                               frame(0x09, 50),                // ... + 50 * 10: -1.500m
                               frame(0x10, (u16)-1),           // barometric altitude -1000 mm ...
                               frame(0x21, 5),                 // ... + 50, no value marked
                               frame(0x11, 10),                // speed 10 knots ...
                               frame(0x19, 5),                 // ... (1000 + 5) * 514 / 100 = 5165 mm/s
                               frame(0x12, 5130),              // longitude 51 deg 30 min
                               frame(0x1A, 5000),              // + 5000 * 6 (0.5000 min = 30 s)
                               frame(0x22, 'W'),               // west
                               frame(0x13, 3352),              // latitude 33 deg 52 min
                               frame(0x1B, 1000),              // + 6000 (6 s)
                               frame(0x23, 'N'),               // north: stays positive
                               frame(0x15, 21 | 6 << 8),       // day 21, month 6
                               frame(0x16, 26),                // year 2026
                               frame(0x17, 13 | 45 << 8),      // 13:45
                               frame(0x18, 30),                // :30
                           }));
    ASSERT_EQ(parse(p), 1);
    const struct telem_frsky& f = Telemetry.p.frsky;
    EXPECT_EQ(f.volt[0], 120);
    EXPECT_EQ(f.volt[1], 33);
    EXPECT_EQ(f.volt[2], 123);
    EXPECT_EQ(f.temp[0], 25);
    EXPECT_EQ(f.temp[1], -10);
    EXPECT_EQ(f.rpm, 6000);
    EXPECT_EQ(f.altitude, -950);
    EXPECT_EQ(Telemetry.gps.altitude, -1500);
    EXPECT_EQ(Telemetry.gps.velocity, 5165);
    EXPECT_EQ(Telemetry.gps.longitude, -(51 * 3600000 + 30 * 60000 + 30000));
    EXPECT_EQ(Telemetry.gps.latitude, 33 * 3600000 + 52 * 60000 + 6000);
    EXPECT_EQ(Telemetry.gps.time, 26u << 26 | 6u << 22 | 21u << 17 | 13u << 12 | 45u << 6 | 30u);

    for (int v : std::initializer_list<int>{TELEM_FRSKY_VOLT1, TELEM_FRSKY_VOLT2, TELEM_FRSKY_VOLT3, TELEM_FRSKY_TEMP1, TELEM_FRSKY_TEMP2,
                  TELEM_FRSKY_RPM})
        EXPECT_TRUE(updated(v)) << "value " << v;
    for (int v = TELEM_GPS_LAT; v <= TELEM_GPS_TIME; v++)
        EXPECT_TRUE(updated(v)) << "value " << v;
    EXPECT_FALSE(updated(TELEM_FRSKY_ALTITUDE)) << "the barometric altitude is not a value";

    // What the pages show, and the names they show it under.
    EXPECT_EQ(shown(TELEM_FRSKY_VOLT1), "12.0V");
    EXPECT_EQ(shown(TELEM_FRSKY_VOLT2), "3.3V");
    EXPECT_EQ(shown(TELEM_FRSKY_VOLT3), "12.3V");
    EXPECT_EQ(shown(TELEM_FRSKY_TEMP1), "25C");
    EXPECT_EQ(shown(TELEM_FRSKY_TEMP2), "-10C");
    EXPECT_EQ(shown(TELEM_FRSKY_RPM), "6000");
    EXPECT_EQ(shown(TELEM_GPS_ALT), "-1.500m");
    EXPECT_EQ(shown(TELEM_GPS_SPEED), "5.165m/s");
    EXPECT_EQ(shown(TELEM_GPS_LONG), "W  51\u00b0 30' 30.000\"");
    EXPECT_EQ(shown(TELEM_GPS_LAT), "N  33\u00b0 52' 06.000\"");
    EXPECT_EQ(shown(TELEM_GPS_TIME), "13:45:30 2026-06-21");
    char s[32];
    EXPECT_STREQ(TELEMETRY_Name(s, TELEM_FRSKY_VOLT1), "TelemV1");
    EXPECT_STREQ(TELEMETRY_Name(s, TELEM_FRSKY_TEMP2), "TelemT2");
    EXPECT_STREQ(TELEMETRY_Name(s, TELEM_FRSKY_RPM), "TelemRPM");
    EXPECT_STREQ(TELEMETRY_ShortName(s, TELEM_FRSKY_RPM), "RPM-1");
    EXPECT_STREQ(TELEMETRY_ShortName(s, TELEM_FRSKY_VOLT3), "Volt3");
}

TEST_F(FrskyTelemetry, TheHemisphereFramesNegateOnlyForWestAndSouth)
{
    const struct {
        u8 id;
        u16 letter;
        s32 longitude, latitude;
    } cases[] = {
        {0x22, 'W', -60000, 60000},
        {0x22, 'E', 60000, 60000},
        {0x23, 'S', 60000, -60000},
        {0x23, 'N', 60000, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << (int)c.id << " " << (char)c.letter);
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        // One minute each, then the letter.
        ASSERT_EQ(parse(packet(0, 0, frames({frame(0x12, 1), frame(0x13, 1), frame(c.id, c.letter)}))), 1);
        EXPECT_EQ(Telemetry.gps.longitude, c.longitude);
        EXPECT_EQ(Telemetry.gps.latitude, c.latitude);
        EXPECT_TRUE(updated(c.id == 0x22 ? TELEM_GPS_LONG : TELEM_GPS_LAT)) << "marked either way";
    }
}

TEST_F(FrskyTelemetry, AnRpmBeyondTheFieldIsHeldAtItsTop)
{
    // 1092 * 60 = 65520 fits; 1093 * 60 = 65580 would wrap to 44.
    ASSERT_EQ(parse(packet(0, 0, frame(0x03, 1092))), 1);
    EXPECT_EQ(Telemetry.p.frsky.rpm, 65520);
    ASSERT_EQ(parse(packet(0, 0, frame(0x03, 1093))), 1);
    EXPECT_EQ(Telemetry.p.frsky.rpm, 65535);
}

TEST_F(FrskyTelemetry, PacketsOfAnotherTransmitterOrLengthAreIgnored)
{
    const Bytes good = packet(100, 100, frame(0x02, 25));
    Bytes other_id_low = good, other_id_high = good, too_long = good, too_short = good;
    other_id_low[1] = 0x26;
    other_id_high[2] = 0xF9;
    too_long[0]++;
    too_short[0]--;
    // The length must also leave room for the two voltages: a 4-byte
    // packet (length byte 1) has only one.
    const Bytes tiny = {1, 0x25, 0xF8, 100};
    for (const Bytes* p : std::initializer_list<const Bytes*>{&other_id_low, &other_id_high, &too_long, &too_short, &tiny}) {
        SCOPED_TRACE(testing::Message() << "packet of " << p->size() << " bytes, length byte " << (int)(*p)[0]);
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        EXPECT_EQ(parse(*p), 0);
        EXPECT_EQ(Telemetry.p.frsky.volt[0], 0);
        EXPECT_EQ(Telemetry.p.frsky.temp[0], 0);
        EXPECT_EQ(Telemetry.updated[0] | Telemetry.updated[1] | Telemetry.updated[2], 0);
    }
    // The smallest packet taken: five bytes, the voltages only.
    EXPECT_EQ(FRSKY2WAY_ParseTelemetry(Bytes{2, 0x25, 0xF8, 100, 100}.data(), 5, ID), 1);
    EXPECT_EQ(Telemetry.p.frsky.volt[0], 52);
}

// Frames are read from byte 6 while the start is more than 6 bytes from
// the end; a frame needs the next marker four bytes on.
TEST_F(FrskyTelemetry, OnlyFramesInsideTheScanCount)
{
    // Byte 5 is not scanned: a frame there is not read; the one at 9 is.
    Bytes p = {14, 0x25, 0xF8, 0, 0, 0x5E, 0x02, 25, 0, 0x5E, 0x05, 7, 0, 0x5E, 0, 0, 0};
    ASSERT_EQ(parse(p), 1);
    EXPECT_EQ(Telemetry.p.frsky.temp[0], 0);
    EXPECT_FALSE(updated(TELEM_FRSKY_TEMP1));
    EXPECT_EQ(Telemetry.p.frsky.temp[1], 7);

    // A frame at byte 11 of 17 starts exactly 6 from the end: not read;
    // with one byte more it is.
    Bytes end = {14, 0x25, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0x5E, 0x02, 25, 0, 0x5E, 0};
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
    ASSERT_EQ(parse(end), 1);
    EXPECT_FALSE(updated(TELEM_FRSKY_TEMP1));
    end.push_back(0);
    end[0]++;
    ASSERT_EQ(parse(end), 1);
    EXPECT_TRUE(updated(TELEM_FRSKY_TEMP1));
    EXPECT_EQ(Telemetry.p.frsky.temp[0], 25);
}

TEST_F(FrskyTelemetry, AFrameWithoutTheNextMarkerIsSkipped)
{
    // The temperature 1 frame at 6 is closed by the marker at 10; the
    // temperature 2 frame at 10 is not (byte 14 is 00).
    const Bytes p = {16, 0x25, 0xF8, 0, 0, 0, 0x5E, 0x02, 25, 0, 0x5E, 0x05, 30, 0, 0x00, 0, 0, 0, 0};
    ASSERT_EQ(parse(p), 1);
    EXPECT_EQ(Telemetry.p.frsky.temp[0], 25);
    EXPECT_EQ(Telemetry.p.frsky.temp[1], 0);
    EXPECT_FALSE(updated(TELEM_FRSKY_TEMP2));
}

}  // namespace
