#pragma once
// Telemetry received from the model: one shared record, uniform value
// numbers across the three families, names, formatting and the six
// model alarms.
#include "types.h"
#include "protocol/protocol.h"

enum TelemetryType {
    TELEM_DEVO = 0,
    TELEM_DSM,
    TELEM_FRSKY,
};

// Value numbers; 0 is none. 11..17 are the GPS values of every family.
enum {
    TELEM_DEVO_VOLT1 = 1,
    TELEM_DEVO_VOLT2,
    TELEM_DEVO_VOLT3,
    TELEM_DEVO_TEMP1,
    TELEM_DEVO_TEMP2,
    TELEM_DEVO_TEMP3,
    TELEM_DEVO_TEMP4,
    TELEM_DEVO_RPM1,
    TELEM_DEVO_RPM2,
    TELEM_DEVO_LAST,
};
enum {
    TELEM_DSM_FLOG_FADESA = 1,
    TELEM_DSM_FLOG_FADESB,
    TELEM_DSM_FLOG_FADESL,
    TELEM_DSM_FLOG_FADESR,
    TELEM_DSM_FLOG_FRAMELOSS,
    TELEM_DSM_FLOG_HOLDS,
    TELEM_DSM_FLOG_VOLT1,
    TELEM_DSM_FLOG_VOLT2,
    TELEM_DSM_FLOG_RPM1,
    TELEM_DSM_FLOG_TEMP1,
    TELEM_DSM_LAST,
};
enum {
    TELEM_FRSKY_VOLT1 = 1,
    TELEM_FRSKY_VOLT2,
    TELEM_FRSKY_VOLT3,
    TELEM_FRSKY_TEMP1,
    TELEM_FRSKY_TEMP2,
    TELEM_FRSKY_RPM,
    TELEM_FRSKY_ALTITUDE,  // declared; reads 0 and has no name
    TELEM_FRSKY_LAST,
};
enum {
    TELEM_GPS_LAT = 11,
    TELEM_GPS_LONG,
    TELEM_GPS_ALT,
    TELEM_GPS_SPEED,
    TELEM_GPS_TIME,
    TELEM_GPS_SATCOUNT,  // declared; nothing reads, names or formats it
    TELEM_GPS_HEADING,   // declared; nothing reads, names or formats it
};

// Transmitter.telem unit bits.
#define TELEMUNIT_FAREN 0x80  // temperatures in Fahrenheit
#define TELEMUNIT_FEET 0x40   // lengths in feet, speeds in mph

// TELEMETRY_IsUpdated of this number asks for any value at all.
#define TELEM_ANY_UPDATED 255

struct telem_devo {
    u16 volt[3];  // tenths of a volt
    s16 temp[4];  // deg C
    u16 rpm[2];
};

struct telem_dsm_flog {
    u8 fades[4];
    u8 frameloss;
    u8 holds;
    u16 volt[2];  // tenths of a volt
    u16 rpm;
    s16 temp;  // deg C
};

struct telem_dsm_pbox {
    u16 volt[2];
    u16 capacity[2];
    u16 alarmv[2];
    u16 alarmc[2];
};

struct telem_dsm_sensors {
    u16 amps;
    u16 airspeed;
    u16 altitude;
};

struct telem_dsm_gforce {
    u16 x, y, z;
    u16 xmax, ymax, zmax;
    u16 zmin;
};

struct telem_dsm_jetcat {
    u8 status;
    u8 offcond;
    u16 throttle;
    u16 packvolt;
    u16 pumpvolt;
    u16 rpm;
    u16 temp_egt;
};

struct telem_dsm {
    struct telem_dsm_flog flog;
    struct telem_dsm_pbox pbox;
    struct telem_dsm_sensors sensors;
    struct telem_dsm_gforce gforce;
    struct telem_dsm_jetcat jetcat;
};

struct telem_frsky {
    u16 volt[3];  // tenths of a volt
    s16 temp[2];  // deg C
    u16 rpm;
    s32 altitude;
};

struct gps {
    s32 latitude;   // 1/1000 arc-second, 3600000 per degree, + north
    s32 longitude;  // 1/1000 arc-second, + east
    s32 altitude;   // mm
    s32 velocity;   // mm/s
    // Seconds bits 0..5, minutes 6..11, hours 12..16, day 17..21,
    // month 22..25, year - 2000 bits 26..31.
    u32 time;
    u32 heading;
    u32 satcount;
};

// Written by the protocols' packet callbacks on the tick (p, gps,
// updated; capabilities through TELEMETRY_SetType, also from the main
// thread when a model is loaded); read by the pages and TELEMETRY_Alarm
// on the main thread, a word at a time, without locks.
struct Telemetry {
    union {
        struct telem_devo devo;
        struct telem_dsm dsm;
        struct telem_frsky frsky;
    } p;
    struct gps gps;
    u16 capabilities;    // bits 0..1 the family: bit 0 DSM, else bit 1 FrSky, else DEVO
    volatile u8 updated[3];  // value n is bit n % 8 of byte n / 8
};

extern struct Telemetry Telemetry;

void TELEMETRY_SetType(int type);
void TELEMETRY_SetTypeByProtocol(enum Protocols protocol);
int TELEMETRY_Type(void);
// Marks value `telem` as arrived; called by the protocols.
void TELEMETRY_SetUpdated(int telem);
// Non-zero if value `val` (or, for 255, any value) arrived in the current
// or the previous 5-second window.
u32 TELEMETRY_IsUpdated(int val);
s32 TELEMETRY_GetValue(int idx);
// What a value is, for reading it back from the text it is shown as.
enum TelemetryKind {
    TELEM_KIND_NONE,  // no field in this family
    TELEM_KIND_PLAIN,
    TELEM_KIND_VOLT,
    TELEM_KIND_TEMP,
    TELEM_KIND_LATITUDE,
    TELEM_KIND_LONGITUDE,
    TELEM_KIND_ALTITUDE,
    TELEM_KIND_SPEED,
    TELEM_KIND_TIME,
};
enum TelemetryKind TELEMETRY_GetKind(unsigned telem);
// The range of the field that holds value `telem` in the current family
// (as stored: tenths of a volt, deg C, mm ...); 0 if it has no field.
int TELEMETRY_GetValueRange(unsigned telem, s32* min, s32* max);
// A stored value in the unit the pages show it in, by the transmitter's
// telemetry units: whole degrees C or F; thousandths of a metre or foot;
// thousandths of a m/s or mile per hour.
s64 TELEMETRY_ShownTemp(s32 celsius);
s64 TELEMETRY_ShownAltitude(s32 mm);
s64 TELEMETRY_ShownSpeed(s32 mm_per_s);
// Stores value `telem` into its field of the current family (or of the
// GPS record), as a decoder does before TELEMETRY_SetUpdated; a number
// without a field, or a value outside its field's range, is ignored.
void TELEMETRY_SetValue(unsigned telem, s32 value);
const char* TELEMETRY_GetValueStr(char* str, unsigned telem);
const char* TELEMETRY_GetValueStrByValue(char* str, unsigned telem, s32 value);
// Both return either a constant or `str`.
const char* TELEMETRY_Name(char* str, unsigned telem);
const char* TELEMETRY_ShortName(char* str, unsigned telem);
s32 TELEMETRY_GetMaxValue(unsigned telem);
int TELEMETRY_GetNumTelemSrc(void);
int TELEMETRY_GetNumTelem(void);
// The 100 ms alarm step of the main loop.
void TELEMETRY_Alarm(void);
// 1 if an active alarm watches value `src`.
int TELEMETRY_HasAlarm(int src);
