// DSM telemetry: hand-made packets of each type decoded into the telemetry
// record, with the names and texts the pages show for them.
#include "protocol/dsm_fixture.h"

#include <string>
#include <utility>

namespace {

struct DecodeCase {
    const char* what;
    Packet packet;
    std::vector<std::pair<int, s32>> values;  // value number, expected value
    u8 updated[3];
};

class DsmTelemetry : public DsmTest {
protected:
    void SetUp() override
    {
        DsmTest::SetUp();
        start();  // forgets the GPS altitude of earlier packets
        CLOCK_StopTimer();
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DSM);
    }
    static std::string value_text(unsigned telem)
    {
        char s[40];
        return TELEMETRY_GetValueStr(s, telem);
    }
};

// Words are big-endian; BCD bytes hold two digits, tens in the high nibble.
TEST_F(DsmTelemetry, DecodesEachPacketType)
{
    const DecodeCase cases[] = {
        // Six counts held at 255, then the receiver voltage in hundredths,
        // rounded to tenths: (1234 + 5) / 10 = 123.
        {"flight log",
         {0xFF, 0x00, 0x00, 0x05, 0x00, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x04, 0xD2},
         {{TELEM_DSM_FLOG_FADESA, 5},
          {TELEM_DSM_FLOG_FADESB, 255},
          {TELEM_DSM_FLOG_FADESL, 255},
          {TELEM_DSM_FLOG_FADESR, 255},
          {TELEM_DSM_FLOG_FRAMELOSS, 0},
          {TELEM_DSM_FLOG_HOLDS, 16},
          {TELEM_DSM_FLOG_VOLT2, 123}},
         {0x7E, 0x01, 0x00}},
        {"flight log, other type byte",
         {0x7F, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, 0x00, 0x00},
         {{TELEM_DSM_FLOG_FADESA, 1}, {TELEM_DSM_FLOG_HOLDS, 6}, {TELEM_DSM_FLOG_VOLT2, 0}},
         {0x7E, 0x01, 0x00}},
        // 60000000 / 10000 us = 6000 rpm; 3000 hundredths = 30.0 V; 100 F = 37 C.
        {"rpm, volts, temperature",
         {0x7E, 0x00, 0x27, 0x10, 0x0B, 0xB8, 0x00, 0x64},
         {{TELEM_DSM_FLOG_RPM1, 6000}, {TELEM_DSM_FLOG_VOLT1, 300}, {TELEM_DSM_FLOG_TEMP1, 37}},
         {0x80, 0x06, 0x00}},
        {"rpm, other type byte",
         {0xFE, 0x00, 0x75, 0x30},
         {{TELEM_DSM_FLOG_RPM1, 2000}, {TELEM_DSM_FLOG_TEMP1, -17}},
         {0x80, 0x06, 0x00}},
        // Altitude 12 34 tenths of a metre: 123400 mm. Latitude 12 deg 34.5678 min
        // = 12 * 3600000 + 34 * 60000 + 56 * 600 + 78 * 6 = 45274068; longitude
        // 7 deg 65.4321 min = 29125926. Flags 0: south and west.
        {"GPS 1, south west",
         {0x16, 0x00, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x21, 0x43, 0x65, 0x07, 0x00, 0x00, 0x00, 0x00},
         {{TELEM_GPS_ALT, 123400}, {TELEM_GPS_LAT, -45274068}, {TELEM_GPS_LONG, -29125926}},
         {0x00, 0x38, 0x00}},
        {"GPS 1, north east",
         {0x16, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x21, 0x43, 0x65, 0x07, 0x00, 0x00, 0x00, 0x03},
         {{TELEM_GPS_LAT, 45274068}, {TELEM_GPS_LONG, 29125926}},
         {0x00, 0x38, 0x00}},
        // Bit 2: 100 degrees more (360000000), east with bit 1; south without bit 0.
        {"GPS 1, 100 degrees east and more",
         {0x16, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12, 0x21, 0x43, 0x65, 0x07, 0x00, 0x00, 0x00, 0x06},
         {{TELEM_GPS_LAT, -45274068}, {TELEM_GPS_LONG, 389125926}},
         {0x00, 0x38, 0x00}},
        // Speed 01 00: 100 tenths of a knot, 100 * 5556 / 108 = 5144 mm/s;
        // time 12:34:56 with the date fields 0.
        {"GPS 2",
         {0x17, 0x00, 0x00, 0x01, 0x00, 0x56, 0x34, 0x12, 0x00, 0x01},
         {{TELEM_GPS_SPEED, 5144}, {TELEM_GPS_TIME, 12 << 12 | 34 << 6 | 56}, {TELEM_GPS_ALT, 0}},
         {0x00, 0xC0, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memset((void*)&Telemetry, 0, sizeof(Telemetry));
        TELEMETRY_SetType(TELEM_DSM);
        EXPECT_EQ(DSM2_ParseTelemetry(c.packet.data()), 1);
        for (const auto& [telem, value] : c.values)
            EXPECT_EQ(TELEMETRY_GetValue(telem), value) << "value " << telem;
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Telemetry.updated[i], c.updated[i]) << "updated byte " << i;
    }
}

TEST_F(DsmTelemetry, RpmAndTemperatureLimits)
{
    const struct {
        u16 word;
        s32 rpm;
    } rpms[] = {
        {0xFFFF, 0}, {199, 0}, {0, 0}, {10000, 6000}, {916, 65502},
        // Faster than the record holds: held at its top rather than wrapped.
        {915, 65535}, {200, 65535},
    };
    for (const auto& c : rpms) {
        const Packet p = {0x7E, 0x00, (u8)(c.word >> 8), (u8)c.word};
        DSM2_ParseTelemetry(p.data());
        EXPECT_EQ(TELEMETRY_GetValue(TELEM_DSM_FLOG_RPM1), c.rpm) << c.word;
    }
    const struct {
        u16 word;  // signed Fahrenheit
        s32 celsius;
    } temps[] = {
        {0x0064, 37}, {0x0000, -17}, {0xFFFF, -18},
        {933, 500},    // (4665 - 160) / 9 = 500
        {940, 0},      // 504: no sensor reads that
        {0xFF74, -95},  // -140 F
        {0xFF38, 0},    // -200 F = -128 C
        {0x8000, 0},
    };
    for (const auto& c : temps) {
        const Packet p = {0x7E, 0x00, 0x00, 0x00, 0x00, 0x00, (u8)(c.word >> 8), (u8)c.word};
        DSM2_ParseTelemetry(p.data());
        EXPECT_EQ(TELEMETRY_GetValue(TELEM_DSM_FLOG_TEMP1), c.celsius) << c.word;
    }
}

// The altitude is the high part of the last GPS 2 packet plus the low part
// of this GPS 1 packet; a second GPS 1 packet does not add its low part
// onto the first one's.
TEST_F(DsmTelemetry, AltitudeJoinsTheLastHighPartAndThisLowPart)
{
    auto gps1 = [](u8 hi, u8 lo) { return Packet{0x16, 0x00, lo, hi}; };
    auto gps2 = [](u8 high) { return Packet{0x17, 0, 0, 0, 0, 0, 0, 0, 0, high}; };
    const struct {
        Packet packet;
        s32 altitude;
    } steps[] = {
        {gps1(0x12, 0x34), 123400},
        {gps1(0x12, 0x34), 123400},  // not 246800
        {gps2(0x01), 123400},        // the high part waits for the next low part
        {gps1(0x12, 0x34), 1123400},
        {gps1(0x00, 0x50), 1005000},
        {gps1(0x00, 0x50), 1005000},
        {gps2(0x02), 1005000},
        {gps1(0x99, 0x99), 2999900},
    };
    for (size_t i = 0; i < std::size(steps); i++) {
        DSM2_ParseTelemetry(steps[i].packet.data());
        EXPECT_EQ(Telemetry.gps.altitude, steps[i].altitude) << "step " << i;
    }
}

TEST_F(DsmTelemetry, OtherTypesChangeNothing)
{
    Telemetry.p.dsm.flog.fades[0] = 9;
    for (u8 type : {0x00, 0x15, 0x18, 0x7D, 0x80, 0xFD}) {
        Packet p;
        p.fill(0x11);
        p[0] = type;
        struct Telemetry before;
        memcpy(&before, (const void*)&Telemetry, sizeof(before));
        EXPECT_EQ(DSM2_ParseTelemetry(p.data()), 0) << (int)type;
        EXPECT_EQ(memcmp(&before, (const void*)&Telemetry, sizeof(before)), 0) << (int)type;
    }
}

TEST_F(DsmTelemetry, NamesAndTextsOfTheDsmValues)
{
    const Packet log = {0xFF, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xD2};
    const Packet rpm = {0x7E, 0x00, 0x27, 0x10, 0x0B, 0xB8, 0x00, 0x64};
    const Packet gps1 = {0x16, 0x00, 0x34, 0x12};
    const Packet gps2 = {0x17, 0x00, 0x00, 0x01, 0x00, 0x56, 0x34, 0x12};
    for (const Packet& p : {log, rpm, gps1, gps2})
        DSM2_ParseTelemetry(p.data());
    char s[40];
    const struct {
        unsigned telem;
        const char* name;
        const char* short_name;
        const char* text;
    } cases[] = {
        {TELEM_DSM_FLOG_FADESA, "FadesA", "FadesA", "5"},
        {TELEM_DSM_FLOG_FADESR, "FadesR", "FadesR", "0"},
        {TELEM_DSM_FLOG_FRAMELOSS, "Loss", "Loss", "0"},
        {TELEM_DSM_FLOG_VOLT1, "TelemV1", "Volt1", "30.0V"},
        {TELEM_DSM_FLOG_VOLT2, "TelemV2", "Volt2", "12.3V"},
        {TELEM_DSM_FLOG_RPM1, "TelemRPM", "RPM", "6000"},
        {TELEM_DSM_FLOG_TEMP1, "TelemT", "Temp", "37C"},
        {TELEM_GPS_ALT, "", "Altitude", " 123.400m"},
        {TELEM_GPS_SPEED, "", "Speed", "5.144m/s"},
        {TELEM_GPS_TIME, "", "Time", "12:34:56 2000-00-00"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(TELEMETRY_Name(s, c.telem), c.name) << c.telem;
        EXPECT_STREQ(TELEMETRY_ShortName(s, c.telem), c.short_name) << c.telem;
        EXPECT_EQ(value_text(c.telem), c.text) << c.telem;
    }
}

}  // namespace
