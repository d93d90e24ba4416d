/*
 * Tests the telemetry module: the record family a protocol selects, how values are read by number,
 * named, formatted and bounded, and when alarms sound or data goes stale. The tests work on the
 * global Model, Transmitter and Telemetry records, which they clear first. A value number below
 * the GPS range means a different field in each family, so the type is set before values are read.
 * The alarm tests share a fixture that also brings the module's internal alarm state to rest,
 * moves the headless clock in 100 ms steps and detects tunes through the music log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/model.h"
#include "config/tx.h"
#include "headless.h"
#include "music.h"
#include "support/music_log.h"
#include "target.h"
#include "telemetry.h"

namespace {

void clear_records()
{
    // Cleared capabilities read as the DEVO family, so tests that never set a type can use DEVO
    // fields and value numbers.
    memset(&Model, 0, sizeof(Model));
    memset(&Transmitter, 0, sizeof(Transmitter));
    memset((void*)&Telemetry, 0, sizeof(Telemetry));
}

// Formats a given value; the text is copied into the result before the local buffer goes away.
std::string value_str(unsigned telem, s32 value)
{
    char str[64];
    return TELEMETRY_GetValueStrByValue(str, telem, value);
}

TEST(TelemetryType, FollowsTheProtocolAndKeepsOtherCapabilities)
{
    struct Case {
        enum Protocols protocol;
        int type;
    };
    // One-way FrSky and no protocol at all are expected to give DEVO, just like protocols with no
    // family of their own here.
    const Case cases[] = {
        {PROTOCOL_DSM2, TELEM_DSM},     {PROTOCOL_DSMX, TELEM_DSM},
        {PROTOCOL_FRSKY2WAY, TELEM_FRSKY}, {PROTOCOL_FRSKY1WAY, TELEM_DEVO},
        {PROTOCOL_DEVO, TELEM_DEVO},    {PROTOCOL_HUBSAN, TELEM_DEVO},
        {PROTOCOL_NONE, TELEM_DEVO},
    };
    clear_records();
    // The two low bits hold the type and start clear; all the bits above them must come through
    // every type change as 0xA5F0.
    Telemetry.capabilities = 0xA5F0;
    for (const Case& c : cases) {
        TELEMETRY_SetTypeByProtocol(c.protocol);
        EXPECT_EQ(TELEMETRY_Type(), c.type) << "protocol " << c.protocol;
        EXPECT_EQ(Telemetry.capabilities & ~3u, 0xA5F0u);
    }
    Telemetry.capabilities = 3;  // bit 0 wins
    EXPECT_EQ(TELEMETRY_Type(), TELEM_DSM);
}

TEST(TelemetryValues, ReadTheFamilyRecordByNumber)
{
    clear_records();
    Telemetry.gps = gps{-33500000, 4000, 123456, 5000, 77, 90, 7};
    // From here on the name hides the struct type used in the line above. The array holds the five
    // fields that have value numbers, 11 to 15; the last two, 90 and 7, are left out.
    const s32 gps[] = {-33500000, 4000, 123456, 5000, 77};

    TELEMETRY_SetType(TELEM_DEVO);
    Telemetry.p.devo = telem_devo{{111, 112, 113}, {-21, 22, 23, 24}, {6000, 60000}};
    // The index is the value number: 1 to 3 are volts, 4 to 7 temperatures, 8 and 9 RPM. Numbers 0
    // and 10 have no DEVO field and read 0.
    const s32 devo[] = {0, 111, 112, 113, -21, 22, 23, 24, 6000, 60000, 0};
    for (int n = 0; n <= 10; n++)
        EXPECT_EQ(TELEMETRY_GetValue(n), devo[n]) << "DEVO " << n;
    // The GPS numbers follow the family's own, so value 11 is gps[0] and value 15 is gps[4].
    for (int n = 11; n <= 15; n++)
        EXPECT_EQ(TELEMETRY_GetValue(n), gps[n - 11]) << "DEVO " << n;
    EXPECT_EQ(TELEMETRY_GetValue(16), 0);
    EXPECT_EQ(TELEMETRY_GetValue(17), 0);

    TELEMETRY_SetType(TELEM_DSM);
    // Cleared so that nothing stored for DEVO can turn up in the DSM readings.
    memset((void*)&Telemetry.p, 0, sizeof(Telemetry.p));
    Telemetry.p.dsm.flog = telem_dsm_flog{{1, 2, 3, 200}, 5, 6, {70, 80}, 9000, -10};
    // The 999 is stored nowhere in the record: it is what DSM returns for a number without a
    // field, here 0 and below also 16 and 200.
    const s32 dsm[] = {999, 1, 2, 3, 200, 5, 6, 70, 80, 9000, -10};
    for (int n = 0; n <= 10; n++)
        EXPECT_EQ(TELEMETRY_GetValue(n), dsm[n]) << "DSM " << n;
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_LAT), gps[0]);
    EXPECT_EQ(TELEMETRY_GetValue(16), 999);
    EXPECT_EQ(TELEMETRY_GetValue(200), 999);

    TELEMETRY_SetType(TELEM_FRSKY);
    memset((void*)&Telemetry.p, 0, sizeof(Telemetry.p));
    Telemetry.p.frsky = telem_frsky{{31, 32, 33}, {-4, 45}, 1234, 5678};
    // The last field, 5678, has no value number, so 7 to 10 must read 0.
    const s32 frsky[] = {0, 31, 32, 33, -4, 45, 1234, 0, 0, 0, 0};
    for (int n = 0; n <= 10; n++)
        EXPECT_EQ(TELEMETRY_GetValue(n), frsky[n]) << "FrSky " << n;
    EXPECT_EQ(TELEMETRY_GetValue(TELEM_GPS_TIME), 77);
}

TEST(TelemetryNames, NamesAndShortNamesPerFamily)
{
    struct Case {
        int type;
        unsigned telem;
        const char* name;
        const char* short_name;
    };
    // The two name functions differ on purpose: value 0 and the GPS values have only a short name,
    // and a number unknown to the family gives an empty string from both.
    const Case cases[] = {
        {TELEM_DEVO, 0, "", "None"},
        {TELEM_DEVO, 1, "TelemV1", "Volt1"},
        {TELEM_DEVO, 3, "TelemV3", "Volt3"},
        {TELEM_DEVO, 4, "TelemT1", "Temp1"},
        {TELEM_DEVO, 7, "TelemT4", "Temp4"},
        {TELEM_DEVO, 8, "TelemRPM1", "RPM1"},
        {TELEM_DEVO, 9, "TelemRPM2", "RPM2"},
        {TELEM_DEVO, 10, "", ""},
        {TELEM_DSM, 1, "FadesA", "FadesA"},
        {TELEM_DSM, 2, "FadesB", "FadesB"},
        {TELEM_DSM, 3, "FadesL", "FadesL"},
        {TELEM_DSM, 4, "FadesR", "FadesR"},
        {TELEM_DSM, 5, "Loss", "Loss"},
        {TELEM_DSM, 6, "Holds", "Holds"},
        {TELEM_DSM, 7, "TelemV1", "Volt1"},
        {TELEM_DSM, 8, "TelemV2", "Volt2"},
        {TELEM_DSM, 9, "TelemRPM", "RPM"},
        {TELEM_DSM, 10, "TelemT", "Temp"},
        {TELEM_DSM, 0, "", "None"},
        {TELEM_FRSKY, 1, "TelemV1", "Volt1"},
        {TELEM_FRSKY, 5, "TelemT2", "Temp2"},
        {TELEM_FRSKY, 6, "TelemRPM", "RPM-1"},  // the name model files use
        {TELEM_FRSKY, 7, "", ""},
        {TELEM_DEVO, 11, "", "Latitude"},
        {TELEM_DSM, 12, "", "Longitude"},
        {TELEM_FRSKY, 13, "", "Altitude"},
        {TELEM_DEVO, 14, "", "Speed"},
        {TELEM_DEVO, 15, "", "Time"},
        {TELEM_DEVO, 16, "", ""},
        {TELEM_DSM, 17, "", ""},
        {TELEM_DSM, 250, "", ""},
    };
    clear_records();
    for (const Case& c : cases) {
        TELEMETRY_SetType(c.type);
        // Both buffers start with text, so a call that returned its buffer untouched would show up
        // as "junk" where an empty name is expected.
        char a[32] = "junk", b[32] = "junk";
        EXPECT_STREQ(TELEMETRY_Name(a, c.telem), c.name) << "family " << c.type << " value " << c.telem;
        EXPECT_STREQ(TELEMETRY_ShortName(b, c.telem), c.short_name)
            << "family " << c.type << " value " << c.telem;
    }
}

TEST(TelemetryFormat, ValuesInTheUsersUnits)
{
    struct Case {
        int type;
        u8 units;
        unsigned telem;
        s32 value;
        const char* text;
    };
    // Unit flags for the table; 0 stands for Celsius and metres.
    const u8 F = TELEMUNIT_FAREN, FT = TELEMUNIT_FEET;
    // Volts are in tenths, altitude in millimetres and speed in millimetres per second. Feet use
    // the factor 3.28 and drop the rest: 123456 gives 404935.68, so 404.935ft. Miles per hour use
    // 2.237: 10000 gives 22.370mph. Positions are in thousandths of an arc second: 33500000 is 9
    // degrees of 3600000 each, 18 minutes of 60000 each and 20000 left, or 20.000 seconds. The
    // sign picks the letter. A temperature of 0 counts as no reading and prints dashes in either
    // unit.
    const Case cases[] = {
        {TELEM_DEVO, 0, TELEM_DEVO_VOLT1, 123, "12.3V"},
        {TELEM_DEVO, 0, TELEM_DEVO_VOLT3, 5, "0.5V"},
        {TELEM_DEVO, 0, TELEM_DEVO_TEMP1, 25, "25C"},
        {TELEM_DEVO, F, TELEM_DEVO_TEMP1, 25, "77F"},
        {TELEM_DEVO, 0, TELEM_DEVO_TEMP1, 0, "----"},
        {TELEM_DEVO, F, TELEM_DEVO_TEMP4, 0, "----"},
        {TELEM_DEVO, 0, TELEM_DEVO_TEMP2, -5, "-5C"},
        {TELEM_DEVO, 0, TELEM_DEVO_RPM1, 12000, "12000"},
        {TELEM_DSM, 0, TELEM_DSM_FLOG_FADESA, 17, "17"},
        {TELEM_DSM, 0, TELEM_DSM_FLOG_VOLT2, 49, "4.9V"},
        {TELEM_DSM, 0, TELEM_DSM_FLOG_TEMP1, 30, "30C"},
        {TELEM_DSM, 0, TELEM_GPS_SATCOUNT, 3, "Unknown"},
        {TELEM_DSM, 0, 0, 3, "Unknown"},
        {TELEM_FRSKY, 0, TELEM_FRSKY_TEMP2, 100, "100C"},
        {TELEM_FRSKY, 0, TELEM_FRSKY_RPM, 900, "900"},
        {TELEM_DEVO, 0, TELEM_GPS_LAT, -33500000, "S   9\u00b0 18' 20.000\""},
        {TELEM_DEVO, 0, TELEM_GPS_LAT, 180000001, "N  50\u00b0 00' 00.001\""},
        {TELEM_DSM, 0, TELEM_GPS_LONG, -45296789, "W  12\u00b0 34' 56.789\""},
        {TELEM_DSM, 0, TELEM_GPS_LONG, 648000000, "E 180\u00b0 00' 00.000\""},
        {TELEM_DEVO, 0, TELEM_GPS_ALT, 123456, " 123.456m"},
        {TELEM_DEVO, FT, TELEM_GPS_ALT, 123456, " 404.935ft"},
        {TELEM_DEVO, 0, TELEM_GPS_ALT, -1500, "-1.500m"},
        {TELEM_DEVO, FT, TELEM_GPS_ALT, -1500, "-4.920ft"},
        {TELEM_DEVO, 0, TELEM_GPS_ALT, 0, " 0.000m"},
        {TELEM_FRSKY, 0, TELEM_GPS_SPEED, 12345, "12.345m/s"},
        {TELEM_FRSKY, FT, TELEM_GPS_SPEED, 10000, "22.370mph"},
        // Whatever a packet carries converts without overflow.
        {TELEM_DEVO, FT, TELEM_GPS_ALT, INT32_MIN, "-7043746.365ft"},
        {TELEM_DEVO, FT, TELEM_GPS_SPEED, INT32_MAX, "4803920.918mph"},
        {TELEM_DEVO, 0, TELEM_GPS_LAT, INT32_MIN, "S 596\u00b0 31' 23.648\""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so neither units nor type carry over from the one before.
        clear_records();
        TELEMETRY_SetType(c.type);
        Transmitter.telem = c.units;
        EXPECT_EQ(value_str(c.telem, c.value), c.text) << "value " << c.telem << " = " << c.value;
    }
}

TEST(TelemetryFormat, TimeComesFromTheStoredGpsTime)
{
    clear_records();
    // 2014-07-09 13:05:42
    Telemetry.gps.time = (14u << 26) | (7u << 22) | (9u << 17) | (13u << 12) | (5u << 6) | 42u;
    // The value argument is 0 and has no effect: the time is unpacked from the stored record, with
    // the year counted from 2000.
    EXPECT_EQ(value_str(TELEM_GPS_TIME, 0), "13:05:42 2014-07-09");
    // Only hour 1 and second 1 are set. The hour is padded with a space, the other parts with
    // zeros, and an empty month and day print as 00.
    Telemetry.gps.time = (1u << 12) | 1u;
    char str[64];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_GPS_TIME), " 1:00:01 2000-00-00");
}

TEST(TelemetryFormat, CurrentValueGoesThroughTheSameFormat)
{
    clear_records();
    // No type is set, so this relies on cleared records meaning DEVO. The reading of 74 tenths is
    // volt[1], which is value 2.
    Telemetry.p.devo.volt[1] = 74;
    char str[32];
    EXPECT_STREQ(TELEMETRY_GetValueStr(str, TELEM_DEVO_VOLT2), "7.4V");
}

TEST(TelemetryRanges, MaxValuesAndCounts)
{
    struct Case {
        int type;
        s32 max[12];  // values 0..11
        int num_src;
        int num_telem;
    };
    // Numbers without a field in the family have a maximum of 0, and so does value 11, the
    // latitude. For FrSky the two counts differ, 7 against 10, so one cannot stand in for the
    // other.
    const Case cases[] = {
        {TELEM_DEVO, {0, 255, 255, 255, 255, 255, 255, 255, 20000, 20000, 0, 0}, 9, 9},
        {TELEM_DSM, {0, 255, 255, 255, 255, 255, 255, 999, 999, 20000, 255, 0}, 10, 10},
        {TELEM_FRSKY, {0, 255, 255, 255, 255, 255, 20000, 0, 0, 0, 0, 0}, 7, 10},
    };
    clear_records();
    for (const Case& c : cases) {
        TELEMETRY_SetType(c.type);
        for (unsigned n = 0; n < 12; n++)
            EXPECT_EQ(TELEMETRY_GetMaxValue(n), c.max[n]) << "family " << c.type << " value " << n;
        EXPECT_EQ(TELEMETRY_GetNumTelemSrc(), c.num_src) << "family " << c.type;
        EXPECT_EQ(TELEMETRY_GetNumTelem(), c.num_telem) << "family " << c.type;
    }
}

// The alarm state is the module's own; each test first drives it back
// to rest through its public steps.
class TelemetryAlarm : public ::testing::Test {
protected:
    struct Tune {
        u32 at;  // clock time of the step that played it
        enum Music music;
    };

    void SetUp() override
    {
        // The music log comes first, because start_at already runs alarms and clears the log's
        // counts.
        MusicLog_Begin();
        start_at(50000000);
    }
    void TearDown() override { MusicLog_End(); }

    // Brings the module to rest and leaves the clock at `ms`. It begins 20 s early and takes 60 +
    // 140 steps of 100 ms, exactly those 20 s, so the final clock setting makes no jump that could
    // upset the module's timing.
    void start_at(u32 ms)
    {
        clear_records();
        HEADLESS_SetMs(ms - 20000);
        // Every alarm watching a value that never meets its threshold:
        // active ones turn off, pending changes are dropped.
        for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
            // The flags are clear, so each slot compares with ">=", and 1 >= 60000 never holds.
            // The value is 1 and not 0, since a zero counts as nothing received.
            Model.telem_alarm[i] = TELEM_DEVO_VOLT1;
            Model.telem_alarm_val[i] = 60000;
        }
        Telemetry.p.devo.volt[0] = 1;
        for (int k = 0; k < 60; k++) {
            TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
            HEADLESS_AddMs(100);
            TELEMETRY_Alarm();
        }
        // Let both freshness windows run empty.
        for (int k = 0; k < 140; k++) {
            HEADLESS_AddMs(100);
            TELEMETRY_Alarm();
        }
        ASSERT_EQ(TELEMETRY_IsUpdated(TELEM_ANY_UPDATED), 0u);
        // Empties the alarm slots again, so a test starts with only the alarms it sets up itself.
        clear_records();
        HEADLESS_SetMs(ms);
        start = ms;
        // Drops any tune that played while old alarms were being ended.
        MusicLog_Clear();
    }

    // 100 ms main-loop steps; while `feeding`, value 1 arrives each step.
    std::vector<Tune> run(unsigned ms, bool feeding = true)
    {
        std::vector<Tune> tunes;
        for (unsigned t = 0; t < ms; t += 100) {
            // Marked fresh before the alarm step, so the step sees data that has just arrived.
            if (feeding)
                TELEMETRY_SetUpdated(TELEM_DEVO_VOLT1);
            HEADLESS_AddMs(100);
            // A tune is found by comparing each alarm's count before and after the step. This
            // relies on the telemetry alarm sounds being consecutive in enum Music, with slot `i`
            // playing MUSIC_TELEMALARM1 + i.
            unsigned before[NUM_TELEM_ALARMS];
            for (int i = 0; i < NUM_TELEM_ALARMS; i++)
                before[i] = MusicLog_Count((enum Music)(MUSIC_TELEMALARM1 + i));
            TELEMETRY_Alarm();
            for (int i = 0; i < NUM_TELEM_ALARMS; i++) {
                enum Music m = (enum Music)(MUSIC_TELEMALARM1 + i);
                if (MusicLog_Count(m) != before[i])
                    tunes.push_back({CLOCK_getms(), m});
            }
        }
        return tunes;
    }

    // A volt-1 alarm in slot `i`: "<=" when `at_or_below`, else ">=".
    void watch_volt1(int i, u16 threshold, bool at_or_below)
    {
        Model.telem_alarm[i] = TELEM_DEVO_VOLT1;
        Model.telem_alarm_val[i] = threshold;
        // Bit `i` of the flags selects "<=" for slot `i`. Nothing here clears it, so ">=" depends
        // on the cleared flags that start_at leaves.
        if (at_or_below)
            Model.telem_flags |= (u8)(1 << i);
    }

    u32 start = 0;
};

TEST_F(TelemetryAlarm, RaisesAfterTwoSightingsRepeatsAndClears)
{
    watch_volt1(2, 100, true);
    Telemetry.p.devo.volt[0] = 95;
    // 1200 ms holds two looks 600 ms apart: the first sighting only makes the alarm pending, the
    // second raises it and plays the tune.
    std::vector<Tune> tunes = run(1200);
    ASSERT_EQ(tunes.size(), 1u);
    EXPECT_EQ(tunes[0].music, MUSIC_TELEMALARM3);
    EXPECT_TRUE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT2));
    // Examined every 600 ms, sounding at the first look 2 s after a tune.
    u32 first = tunes[0].at;
    tunes = run(7200);
    ASSERT_EQ(tunes.size(), 3u);
    // After a tune the looks come at 600, 1200, 1800 and 2400 ms, and 2400 is the first that is 2
    // s or more later. So 7200 ms holds exactly three repeats.
    for (size_t k = 0; k < tunes.size(); k++)
        EXPECT_EQ(tunes[k].at - first, 2400u * (k + 1)) << "tune " << k;

    Telemetry.p.devo.volt[0] = 105;
    // Two looks again, enough for the return to normal to take effect.
    run(1200);
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    EXPECT_TRUE(run(6000).empty());
}

TEST_F(TelemetryAlarm, OneSightingIsNotEnough)
{
    watch_volt1(0, 100, true);
    Telemetry.p.devo.volt[0] = 95;
    // Seen once within the first six steps, then gone before the second look.
    for (int k = 0; k < 6 && MusicLog_Total() == 0; k++)
        run(100);
    // 150 is above the "<= 100" limit, so the next look drops the pending alarm. The 3 s that
    // follow hold about five looks, ample time for a tune if it had been kept.
    Telemetry.p.devo.volt[0] = 150;
    EXPECT_TRUE(run(3000).empty());
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
}

TEST_F(TelemetryAlarm, AtOrAboveAndAtOrBelowIncludeTheThreshold)
{
    struct Case {
        bool at_or_below;
        u16 value;
        bool alarms;
    };
    for (Case c : {Case{true, 100, true}, Case{true, 101, false}, Case{false, 100, true},
                   Case{false, 99, false}, Case{false, 250, true}}) {
        // Each case starts from rest, so an alarm raised by the case before cannot decide this
        // one.
        start_at(90000000);
        watch_volt1(5, 100, c.at_or_below);
        Telemetry.p.devo.volt[0] = c.value;
        run(1200);
        EXPECT_EQ(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1), c.alarms ? 1 : 0)
            << (c.at_or_below ? "<= " : ">= ") << "100 at " << c.value;
    }
}

TEST_F(TelemetryAlarm, ZeroValueOrNoWatchedValueNeverAlarms)
{
    // As plain comparisons 0 <= 100 and, in the empty slot, 0 >= 0 would both hold. Silence
    // therefore shows that a zero value and an unwatched slot are skipped before comparing.
    watch_volt1(1, 100, true);
    Telemetry.p.devo.volt[0] = 0;  // nothing received for it yet
    Model.telem_alarm[3] = 0;
    Model.telem_alarm_val[3] = 0;  // off, whatever the threshold
    EXPECT_TRUE(run(3000).empty());
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    EXPECT_FALSE(TELEMETRY_HasAlarm(0));
}

TEST_F(TelemetryAlarm, StaleTelemetryEndsEveryAlarm)
{
    // Two slots watch the same value from opposite sides, 80 <= 100 and 80 >= 50. HasAlarm asks by
    // value and not by slot, so it turns false only when both have ended.
    watch_volt1(0, 100, true);
    watch_volt1(4, 50, false);
    Telemetry.p.devo.volt[0] = 80;  // both hold
    run(1200);
    EXPECT_TRUE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    // Values from the last window still count: at most two windows later
    // nothing is fresh.
    run(5000, false);
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_ANY_UPDATED));
    // Together 10.7 s without data: two windows of about 5 s, then time for one more 600 ms look
    // to end the alarms.
    run(5700, false);
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_ANY_UPDATED));
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    EXPECT_TRUE(run(3000, false).empty());
}

TEST_F(TelemetryAlarm, FreshnessIsPerValueOverTwoWindows)
{
    // Marks count at once, before any alarm step has run, and marking one value leaves its
    // neighbours stale.
    TELEMETRY_SetUpdated(TELEM_DEVO_TEMP2);
    TELEMETRY_SetUpdated(TELEM_GPS_TIME);
    TELEMETRY_SetUpdated(300);  // no such bit: ignored
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_TEMP2));
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_GPS_TIME));
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_DEVO_TEMP1));
    EXPECT_FALSE(TELEMETRY_IsUpdated(300));
    run(5100, false);  // first window closed: still fresh
    EXPECT_TRUE(TELEMETRY_IsUpdated(TELEM_DEVO_TEMP2));
    // 10.2 s in total, past the end of the second window, so marks that survived the first are
    // gone.
    run(5100, false);
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_DEVO_TEMP2));
    EXPECT_FALSE(TELEMETRY_IsUpdated(TELEM_GPS_TIME));
}

TEST_F(TelemetryAlarm, TunesKeepTheirSpacingAcrossTheClockWrap)
{
    // The clock wraps to 0 about 2.5 s into the run, between early tunes.
    start_at(0xFFFFFFFFu - 2500);
    watch_volt1(2, 100, true);
    Telemetry.p.devo.volt[0] = 95;
    std::vector<Tune> tunes = run(12000);
    ASSERT_GE(tunes.size(), 4u);
    // Unsigned subtraction gives the true distance across the wrap: from 0xFFFFFFFF - 1300 to 1099
    // is 2400 ms.
    for (size_t k = 1; k < tunes.size(); k++)
        EXPECT_EQ(tunes[k].at - tunes[k - 1].at, 2400u) << "tune " << k;
    // And the windows of fresh data roll over the wrap too.
    run(10100, false);
    EXPECT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
}

TEST_F(TelemetryAlarm, AlarmActiveAgainAfterTheWrapSoundsAtOnce)
{
    // The last tune 2.8 s before the wrap, so that tune time + 2 s has not
    // wrapped; the next activation comes just after the wrap.
    start_at(0xFFFFFFFFu - 4000);
    watch_volt1(0, 100, true);
    Telemetry.p.devo.volt[0] = 95;
    std::vector<Tune> tunes = run(1200);
    ASSERT_EQ(tunes.size(), 1u);
    Telemetry.p.devo.volt[0] = 120;
    // Ends the alarm 3.6 s after the start, still 0.4 s before the wrap.
    run(2400);
    ASSERT_FALSE(TELEMETRY_HasAlarm(TELEM_DEVO_VOLT1));
    Telemetry.p.devo.volt[0] = 95;
    // The old tune time plus 2 s is still a huge number, while the clock is small again after the
    // wrap. A plain "now >= then" test would keep the alarm silent here, so the tune proves that
    // the comparison allows for the wrap.
    tunes = run(1200);
    ASSERT_EQ(tunes.size(), 1u);
    // A time in the lower half of the range can only come from after the wrap, since the test
    // started near the top.
    EXPECT_LT(tunes[0].at, 0x80000000u);  // after the wrap
}

}  // namespace
