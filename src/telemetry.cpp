// The telemetry store, its naming and formatting, and the model alarms.
#include "telemetry.h"

#include <cstdint>
#include <iterator>

#include "config/model.h"
#include "config/tx.h"
#include "music.h"
#include "target.h"

// Holds the latest received values in one record and turns a value number into a reading, a name,
// a range or display text. The meaning of a number depends on the family kept in the low
// capability bits, so the family has to be set before numbers are used; the GPS numbers mean the
// same in all three. Decoders store a value and then mark it as updated. The periodic alarm step
// ages those marks, examines one model alarm per call and plays its tune, using the same readings
// as the display.
#define FRESH_WINDOW_MS 5000
#define ALARM_CONFIRM_MS 500
#define ALARM_REPEAT_MS 2000
// Three bytes give 24 marks, for value numbers 0 to 23.
#define NUM_UPDATED_BITS (8 * sizeof(Telemetry.updated))
#define DSM_UNKNOWN_VALUE 999

struct Telemetry Telemetry;

static u8 telem_idx;             // the alarm examined last
// One bit per alarm in a u8, as in the pending mask and the model's flags, so these masks have
// room for at most 8 alarms.
static u8 alarm;                 // bit i: alarm i active
static u8 alarm_pending;         // bit i: alarm i's condition began to change
static u32 alarm_duration[NUM_TELEM_ALARMS];  // when it began to change
static u32 alarm_time;           // last alarm tune
static u8 last_updated[sizeof(Telemetry.updated)];  // previous window's bits
static u32 last_time;            // start of the current window

enum ValueKind {
    KIND_PLAIN,
    KIND_VOLT,
    KIND_TEMP,
    KIND_LATITUDE,
    KIND_LONGITUDE,
    KIND_ALTITUDE,
    KIND_SPEED,
    KIND_TIME,
    KIND_UNKNOWN,
};

static enum ValueKind value_kind(unsigned telem)
{
    // The GPS numbers lie above the numbers of every family, so they can be settled before the
    // family is looked at.
    switch (telem) {
    case TELEM_GPS_LAT:   return KIND_LATITUDE;
    case TELEM_GPS_LONG:  return KIND_LONGITUDE;
    case TELEM_GPS_ALT:   return KIND_ALTITUDE;
    case TELEM_GPS_SPEED: return KIND_SPEED;
    case TELEM_GPS_TIME:  return KIND_TIME;
    default:              break;
    }
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:
        if (telem >= TELEM_DSM_FLOG_FADESA && telem <= TELEM_DSM_FLOG_HOLDS)
            return KIND_PLAIN;
        if (telem == TELEM_DSM_FLOG_VOLT1 || telem == TELEM_DSM_FLOG_VOLT2)
            return KIND_VOLT;
        if (telem == TELEM_DSM_FLOG_RPM1)
            return KIND_PLAIN;
        if (telem == TELEM_DSM_FLOG_TEMP1)
            return KIND_TEMP;
        // A DSM number without a field is shown as "Unknown". In the other two families such a
        // number counts as plain and shows the 0 that TELEMETRY_GetValue returns for it.
        return KIND_UNKNOWN;
    case TELEM_FRSKY:
        if (telem >= TELEM_FRSKY_VOLT1 && telem <= TELEM_FRSKY_VOLT3)
            return KIND_VOLT;
        if (telem == TELEM_FRSKY_TEMP1 || telem == TELEM_FRSKY_TEMP2)
            return KIND_TEMP;
        return KIND_PLAIN;
    default:
        if (telem >= TELEM_DEVO_VOLT1 && telem <= TELEM_DEVO_VOLT3)
            return KIND_VOLT;
        if (telem >= TELEM_DEVO_TEMP1 && telem <= TELEM_DEVO_TEMP4)
            return KIND_TEMP;
        return KIND_PLAIN;
    }
}

void TELEMETRY_SetType(int type)
{
    u16 family = type == TELEM_DSM ? 1 : type == TELEM_FRSKY ? 2 : 0;
    // Only bits 0 and 1 are replaced; the other capability bits survive a change of family.
    Telemetry.capabilities = (u16)((Telemetry.capabilities & ~3u) | family);
}

// The telemetry family of each protocol's receivers.
static constexpr enum TelemetryType protocol_telemetry[] = {
#define PROTO(value, id, name, module, cmds, order, telem) telem,
#include "protocol/protocol_list.h"
#undef PROTO
};
// This checks the count, not the order. The table is indexed by the enum value, so the list must
// also run in the order of the enum's numbers.
static_assert(std::size(protocol_telemetry) == PROTOCOL_COUNT, "one telemetry family per protocol");

void TELEMETRY_SetTypeByProtocol(enum Protocols protocol)
{
    // A value outside the list is no protocol, whose family is DEVO's.
    const unsigned p = (unsigned)protocol;
    // Since p is unsigned, a negative protocol becomes a huge number and the single upper bound
    // catches it too.
    TELEMETRY_SetType(p < PROTOCOL_COUNT ? protocol_telemetry[p] : TELEM_DEVO);
}

int TELEMETRY_Type(void)
{
    // Bit 0 is tested first, so DSM wins if both bits are set.
    if (Telemetry.capabilities & 1)
        return TELEM_DSM;
    if (Telemetry.capabilities & 2)
        return TELEM_FRSKY;
    return TELEM_DEVO;
}

void TELEMETRY_SetUpdated(int telem)
{
    // Numbers outside the bitmap are dropped, which keeps the write inside the array. Value 11,
    // for example, sets bit 3 of byte 1.
    if (telem >= 0 && (unsigned)telem < NUM_UPDATED_BITS)
        Telemetry.updated[telem / 8] = (u8)(Telemetry.updated[telem / 8] | (1 << (telem % 8)));
}

u32 TELEMETRY_IsUpdated(int val)
{
    // This number has to be handled before the range test, which would reject 255 and answer 0.
    if (val == TELEM_ANY_UPDATED) {
        for (unsigned k = 0; k < sizeof(Telemetry.updated); k++)
            if (Telemetry.updated[k] || last_updated[k])
                return 1;
        return 0;
    }
    if (val < 0 || (unsigned)val >= NUM_UPDATED_BITS)
        return 0;
    u8 bit = (u8)(1 << (val % 8));
    // The result is the mask bit, not 1: a fresh value 11 returns 8. Callers should test it for
    // non-zero only.
    return (Telemetry.updated[val / 8] | last_updated[val / 8]) & bit;
}

static s32 gps_value(int idx)
{
    switch (idx) {
    case TELEM_GPS_LAT:   return Telemetry.gps.latitude;
    case TELEM_GPS_LONG:  return Telemetry.gps.longitude;
    case TELEM_GPS_ALT:   return Telemetry.gps.altitude;
    case TELEM_GPS_SPEED: return Telemetry.gps.velocity;
    // Any number other than the first four reads the time, so callers must check for the GPS range
    // first, as TELEMETRY_GetValue does.
    default:              return (s32)Telemetry.gps.time;
    }
}

// A number without a field reads as 999 under DSM and as 0 under the other families. The fields of
// the three families share a union, so a number is only meaningful for the family that was last
// stored.
s32 TELEMETRY_GetValue(int idx)
{
    bool gps = idx >= TELEM_GPS_LAT && idx <= TELEM_GPS_TIME;
    switch (TELEMETRY_Type()) {
    case TELEM_DSM: {
        const struct telem_dsm_flog* f = &Telemetry.p.dsm.flog;
        if (gps)
            return gps_value(idx);
        if (idx >= TELEM_DSM_FLOG_FADESA && idx <= TELEM_DSM_FLOG_FADESR)
            return f->fades[idx - TELEM_DSM_FLOG_FADESA];
        switch (idx) {
        case TELEM_DSM_FLOG_FRAMELOSS: return f->frameloss;
        case TELEM_DSM_FLOG_HOLDS:     return f->holds;
        case TELEM_DSM_FLOG_VOLT1:     return f->volt[0];
        case TELEM_DSM_FLOG_VOLT2:     return f->volt[1];
        case TELEM_DSM_FLOG_RPM1:      return f->rpm;
        case TELEM_DSM_FLOG_TEMP1:     return f->temp;
        default:                       return DSM_UNKNOWN_VALUE;
        }
    }
    case TELEM_FRSKY: {
        const struct telem_frsky* f = &Telemetry.p.frsky;
        if (gps)
            return gps_value(idx);
        if (idx >= TELEM_FRSKY_VOLT1 && idx <= TELEM_FRSKY_VOLT3)
            return f->volt[idx - TELEM_FRSKY_VOLT1];
        if (idx == TELEM_FRSKY_TEMP1 || idx == TELEM_FRSKY_TEMP2)
            return f->temp[idx - TELEM_FRSKY_TEMP1];
        if (idx == TELEM_FRSKY_RPM)
            return f->rpm;
        return 0;
    }
    default: {
        const struct telem_devo* d = &Telemetry.p.devo;
        if (gps)
            return gps_value(idx);
        if (idx >= TELEM_DEVO_VOLT1 && idx <= TELEM_DEVO_VOLT3)
            return d->volt[idx - TELEM_DEVO_VOLT1];
        if (idx >= TELEM_DEVO_TEMP1 && idx <= TELEM_DEVO_TEMP4)
            return d->temp[idx - TELEM_DEVO_TEMP1];
        if (idx >= TELEM_DEVO_RPM1 && idx <= TELEM_DEVO_RPM2)
            return d->rpm[idx - TELEM_DEVO_RPM1];
        return 0;
    }
    }
}

// The field of value `telem` in the current family, its type told by
// `bytes` (1 or 2) and `is_signed`; null if there is none.
struct TelemField {
    void* field;
    int bytes;
    bool is_signed;
};

// The cases must agree with those of TELEMETRY_GetValue: this gives the address that
// TELEMETRY_SetValue writes and that function reads back. Width and sign must match the declared
// field, since both the accepted range and the type of the store follow from them.
static struct TelemField family_field(unsigned telem)
{
    struct TelemField none = {nullptr, 0, false};
    switch (TELEMETRY_Type()) {
    case TELEM_DSM: {
        struct telem_dsm_flog* f = &Telemetry.p.dsm.flog;
        if (telem >= TELEM_DSM_FLOG_FADESA && telem <= TELEM_DSM_FLOG_FADESR)
            return {&f->fades[telem - TELEM_DSM_FLOG_FADESA], 1, false};
        switch (telem) {
        case TELEM_DSM_FLOG_FRAMELOSS: return {&f->frameloss, 1, false};
        case TELEM_DSM_FLOG_HOLDS:     return {&f->holds, 1, false};
        case TELEM_DSM_FLOG_VOLT1:     return {&f->volt[0], 2, false};
        case TELEM_DSM_FLOG_VOLT2:     return {&f->volt[1], 2, false};
        case TELEM_DSM_FLOG_RPM1:      return {&f->rpm, 2, false};
        case TELEM_DSM_FLOG_TEMP1:     return {&f->temp, 2, true};
        default:                       return none;
        }
    }
    case TELEM_FRSKY: {
        struct telem_frsky* f = &Telemetry.p.frsky;
        if (telem >= TELEM_FRSKY_VOLT1 && telem <= TELEM_FRSKY_VOLT3)
            return {&f->volt[telem - TELEM_FRSKY_VOLT1], 2, false};
        if (telem == TELEM_FRSKY_TEMP1 || telem == TELEM_FRSKY_TEMP2)
            return {&f->temp[telem - TELEM_FRSKY_TEMP1], 2, true};
        if (telem == TELEM_FRSKY_RPM)
            return {&f->rpm, 2, false};
        return none;  // the altitude is declared but never read
    }
    default: {
        struct telem_devo* d = &Telemetry.p.devo;
        if (telem >= TELEM_DEVO_VOLT1 && telem <= TELEM_DEVO_VOLT3)
            return {&d->volt[telem - TELEM_DEVO_VOLT1], 2, false};
        if (telem >= TELEM_DEVO_TEMP1 && telem <= TELEM_DEVO_TEMP4)
            return {&d->temp[telem - TELEM_DEVO_TEMP1], 2, true};
        if (telem >= TELEM_DEVO_RPM1 && telem <= TELEM_DEVO_RPM2)
            return {&d->rpm[telem - TELEM_DEVO_RPM1], 2, false};
        return none;
    }
    }
}

// Covers 11 to 15 only; the satellite count and the heading are left out and so have no range and
// no kind.
static bool is_gps(unsigned telem) { return telem >= TELEM_GPS_LAT && telem <= TELEM_GPS_TIME; }

int TELEMETRY_GetValueRange(unsigned telem, s32* min, s32* max)
{
    // GPS values take the whole s32 range. The time is stored unsigned, so a year from 2032 on
    // sets bit 31 and passes through this interface as a negative number, which the casts turn
    // back into the same bits.
    if (is_gps(telem)) {
        *min = INT32_MIN;
        *max = INT32_MAX;
        return 1;
    }
    // The limits come from the storage type, not from what is plausible for the value;
    // TELEMETRY_GetMaxValue gives the narrower limits. When there is no field, min and max are
    // left unset.
    const struct TelemField f = family_field(telem);
    if (!f.field)
        return 0;
    if (f.bytes == 1) {
        *min = 0;
        *max = UINT8_MAX;
    } else if (f.is_signed) {
        *min = INT16_MIN;
        *max = INT16_MAX;
    } else {
        *min = 0;
        *max = UINT16_MAX;
    }
    return 1;
}

enum TelemetryKind TELEMETRY_GetKind(unsigned telem)
{
    s32 min, max;
    // The field test has to come first, because value_kind calls unlisted DEVO and FrSky numbers
    // plain. FrSky number 7, the altitude, would otherwise be reported as PLAIN instead of NONE.
    if (!TELEMETRY_GetValueRange(telem, &min, &max))
        return TELEM_KIND_NONE;
    switch (value_kind(telem)) {
    case KIND_VOLT:      return TELEM_KIND_VOLT;
    case KIND_TEMP:      return TELEM_KIND_TEMP;
    case KIND_LATITUDE:  return TELEM_KIND_LATITUDE;
    case KIND_LONGITUDE: return TELEM_KIND_LONGITUDE;
    case KIND_ALTITUDE:  return TELEM_KIND_ALTITUDE;
    case KIND_SPEED:     return TELEM_KIND_SPEED;
    case KIND_TIME:      return TELEM_KIND_TIME;
    default:             return TELEM_KIND_PLAIN;
    }
}

void TELEMETRY_SetValue(unsigned telem, s32 value)
{
    struct gps* g = &Telemetry.gps;
    switch (telem) {
    case TELEM_GPS_LAT:   g->latitude = value; return;
    case TELEM_GPS_LONG:  g->longitude = value; return;
    case TELEM_GPS_ALT:   g->altitude = value; return;
    case TELEM_GPS_SPEED: g->velocity = value; return;
    case TELEM_GPS_TIME:  g->time = (u32)value; return;
    default:              break;
    }
    s32 min, max;
    const struct TelemField f = family_field(telem);
    // The range call also fails when there is no field, so f.field is not null below, and the
    // casts cannot change the value.
    if (!TELEMETRY_GetValueRange(telem, &min, &max) || value < min || value > max)
        return;
    // One store of the field's own width, as a decoder makes it.
    if (f.bytes == 1)
        *(u8*)f.field = (u8)value;
    else if (f.is_signed)
        *(s16*)f.field = (s16)value;
    else
        *(u16*)f.field = (u16)value;
}

const char* TELEMETRY_GetValueStr(char* str, unsigned telem)
{
    // The buffer length is not checked anywhere on this path. A time such as "12:34:56 2024-01-02"
    // already needs 20 bytes with its terminator.
    return TELEMETRY_GetValueStrByValue(str, telem, TELEMETRY_GetValue((int)telem));
}

// Taking s64 lets the most negative s32 be negated without overflow.
static u64 magnitude(s64 v) { return (u64)(v < 0 ? -v : v); }

static void format_angle(char* str, char positive, char negative, s32 value)
{
    // The sign becomes the hemisphere letter, so only the magnitude is split. For example,
    // 171012345 gives 47 degrees (169200000), 30 minutes (1800000), 12 seconds and 345
    // thousandths. The last part can be taken from the whole number because every larger unit is a
    // multiple of 1000.
    u32 a = (u32)magnitude(value);
    u32 deg = a / 3600000;
    u32 min = (a - deg * 3600000) / 60000;
    u32 sec = (a - deg * 3600000 - min * 60000) / 1000;
    tfp_sprintf(str, "%c %3d\u00b0 %02d' %02d.%03d\"", value < 0 ? negative : positive, (int)deg,
                (int)min, (int)sec, (int)(a % 1000));
}

s64 TELEMETRY_ShownTemp(s32 celsius)
{
    // Adding 160 before dividing by 5 is the usual + 32 kept in whole numbers: 25 gives 385 / 5 =
    // 77. The division drops the fraction toward zero, so 1 gives 33. The s64 keeps the product
    // from overflowing.
    return (Transmitter.telem & TELEMUNIT_FAREN) ? ((s64)celsius * 9 + 160) / 5 : celsius;
}

s64 TELEMETRY_ShownAltitude(s32 mm)
{
    // 1000 mm gives 3280, that is 3.280 ft. The product is formed in s64, as a large s32 times 328
    // would not fit in 32 bits.
    return (Transmitter.telem & TELEMUNIT_FEET) ? (s64)mm * 328 / 100 : mm;
}

s64 TELEMETRY_ShownSpeed(s32 mm_per_s)
{
    // 1000 mm/s gives 2237, that is 2.237 mph.
    return (Transmitter.telem & TELEMUNIT_FEET) ? (s64)mm_per_s * 2237 / 1000 : mm_per_s;
}

const char* TELEMETRY_GetValueStrByValue(char* str, unsigned telem, s32 value)
{
    bool feet = Transmitter.telem & TELEMUNIT_FEET;
    switch (value_kind(telem)) {
    case KIND_VOLT:
        // The value is in tenths, so 74 is shown as "7.4V".
        tfp_sprintf(str, "%d.%dV", (int)(value / 10), (int)(value % 10));
        break;
    case KIND_TEMP:
        // Zero stands for no reading and is tested on the stored Celsius value, before conversion.
        // So 0 C shows dashes rather than 32F, while -18 C in Fahrenheit is a real "0F".
        if (value == 0)
            tfp_sprintf(str, "----");
        else
            tfp_sprintf(str, (Transmitter.telem & TELEMUNIT_FAREN) ? "%dF" : "%dC", (int)TELEMETRY_ShownTemp(value));
        break;
    case KIND_LATITUDE:
        format_angle(str, 'N', 'S', value);
        break;
    case KIND_LONGITUDE:
        format_angle(str, 'E', 'W', value);
        break;
    case KIND_ALTITUDE: {
        // Any s32 in feet still has its whole part within an int.
        s64 v = TELEMETRY_ShownAltitude(value);
        // The sign is printed apart from the digits because the whole part may be 0: -500 mm has
        // to show as "-0.500m", and -500 / 1000 alone would lose the minus.
        u64 a = magnitude(v);
        tfp_sprintf(str, "%c%d.%03d%s", v < 0 ? '-' : ' ', (int)(a / 1000), (int)(a % 1000),
                    feet ? "ft" : "m");
        break;
    }
    case KIND_SPEED: {
        s64 v = TELEMETRY_ShownSpeed(value);
        tfp_sprintf(str, "%d.%03d%s", (int)(v / 1000), (int)(v % 1000), feet ? "mph" : "m/s");
        break;
    }
    case KIND_TIME: {
        u32 t = Telemetry.gps.time;
        // The fields are cut out of one packed word. The year is what remains above bit 25, six
        // bits that cover 2000 to 2063; t is unsigned, so the shift brings in zeros.
        tfp_sprintf(str, "%2d:%02d:%02d %4d-%02d-%02d", (int)((t >> 12) & 0x1F),
                    (int)((t >> 6) & 0x3F), (int)(t & 0x3F), (int)(2000 + (t >> 26)),
                    (int)((t >> 22) & 0x0F), (int)((t >> 17) & 0x1F));
        break;
    }
    case KIND_UNKNOWN:
        tfp_sprintf(str, "Unknown");
        break;
    default:
        tfp_sprintf(str, "%d", (int)value);
        break;
    }
    return str;
}

static const char* gps_short_name(unsigned telem)
{
    switch (telem) {
    case TELEM_GPS_LAT:   return "Latitude";
    case TELEM_GPS_LONG:  return "Longitude";
    case TELEM_GPS_ALT:   return "Altitude";
    case TELEM_GPS_SPEED: return "Speed";
    case TELEM_GPS_TIME:  return "Time";
    // Null tells TELEMETRY_ShortName to go on to the family's names.
    default:              return nullptr;
    }
}

// The full (`full` = 1) or short name of a family value; "" beyond the list.
static const char* family_name(char* str, unsigned telem, bool full)
{
    // Only the prefix differs between the two forms. Where a suffix is added the name is built in
    // str; otherwise a constant is returned and str is left untouched, so callers must use the
    // returned pointer.
    const char* volt = full ? "TelemV" : "Volt";
    const char* temp = full ? "TelemT" : "Temp";
    const char* rpm = full ? "TelemRPM" : "RPM";
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:
        if (telem >= TELEM_DSM_FLOG_FADESA && telem <= TELEM_DSM_FLOG_FADESR) {
            // The letter is picked by offset, so the string has to follow the enum order: FADESL
            // is 3, offset 2, which gives "FadesL".
            tfp_sprintf(str, "%s%c", "Fades", "ABLR"[telem - TELEM_DSM_FLOG_FADESA]);
            return str;
        }
        switch (telem) {
        case TELEM_DSM_FLOG_FRAMELOSS: return "Loss";
        case TELEM_DSM_FLOG_HOLDS:     return "Holds";
        case TELEM_DSM_FLOG_VOLT1:
        case TELEM_DSM_FLOG_VOLT2:
            tfp_sprintf(str, "%s%d", volt, (int)(telem - TELEM_DSM_FLOG_VOLT1 + 1));
            return str;
        case TELEM_DSM_FLOG_RPM1:      return rpm;
        case TELEM_DSM_FLOG_TEMP1:     return temp;
        default:                       return "";
        }
    case TELEM_FRSKY:
        if (telem >= TELEM_FRSKY_VOLT1 && telem <= TELEM_FRSKY_VOLT3) {
            tfp_sprintf(str, "%s%d", volt, (int)(telem - TELEM_FRSKY_VOLT1 + 1));
            return str;
        }
        if (telem == TELEM_FRSKY_TEMP1 || telem == TELEM_FRSKY_TEMP2) {
            tfp_sprintf(str, "%s%d", temp, (int)(telem - TELEM_FRSKY_TEMP1 + 1));
            return str;
        }
        if (telem == TELEM_FRSKY_RPM) {
            if (full)
                return rpm;
            // "RPM-1": model files store the alarm source under this
            // name, so it stays as it always was.
            tfp_sprintf(str, "%s%d", rpm, (int)TELEM_FRSKY_RPM - (int)TELEM_FRSKY_ALTITUDE);
            return str;
        }
        return "";
    default:
        if (telem >= TELEM_DEVO_VOLT1 && telem <= TELEM_DEVO_VOLT3) {
            tfp_sprintf(str, "%s%d", volt, (int)(telem - TELEM_DEVO_VOLT1 + 1));
            return str;
        }
        if (telem >= TELEM_DEVO_TEMP1 && telem <= TELEM_DEVO_TEMP4) {
            tfp_sprintf(str, "%s%d", temp, (int)(telem - TELEM_DEVO_TEMP1 + 1));
            return str;
        }
        if (telem >= TELEM_DEVO_RPM1 && telem <= TELEM_DEVO_RPM2) {
            tfp_sprintf(str, "%s%d", rpm, (int)(telem - TELEM_DEVO_RPM1 + 1));
            return str;
        }
        return "";
    }
}

const char* TELEMETRY_Name(char* str, unsigned telem) { return family_name(str, telem, true); }

const char* TELEMETRY_ShortName(char* str, unsigned telem)
{
    // Zero means no source and has to be caught here, since family_name would return an empty
    // string for it.
    if (telem == 0)
        return "None";
    if (const char* gps = gps_short_name(telem))
        return gps;
    return family_name(str, telem, false);
}

s32 TELEMETRY_GetMaxValue(unsigned telem)
{
    // These limits are in stored units: 999 for a DSM voltage is 99.9 V. The range tests rely on
    // voltages and temperatures being numbered without a gap. GPS numbers and others without a
    // limit give 0.
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:
        if ((telem >= TELEM_DSM_FLOG_FADESA && telem <= TELEM_DSM_FLOG_HOLDS) || telem == TELEM_DSM_FLOG_TEMP1)
            return 255;
        if (telem == TELEM_DSM_FLOG_VOLT1 || telem == TELEM_DSM_FLOG_VOLT2)
            return 999;
        if (telem == TELEM_DSM_FLOG_RPM1)
            return 20000;
        return 0;
    case TELEM_FRSKY:
        if (telem >= TELEM_FRSKY_VOLT1 && telem <= TELEM_FRSKY_TEMP2)
            return 255;
        if (telem == TELEM_FRSKY_RPM)
            return 20000;
        return 0;
    default:
        if (telem >= TELEM_DEVO_VOLT1 && telem <= TELEM_DEVO_TEMP4)
            return 255;
        if (telem >= TELEM_DEVO_RPM1 && telem <= TELEM_DEVO_RPM2)
            return 20000;
        return 0;
    }
}

int TELEMETRY_GetNumTelemSrc(void)
{
    // Numbers start at 1, so LAST - 1 is the count: 10 for DSM, 7 for FrSky and 9 for DEVO.
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:   return TELEM_DSM_LAST - 1;
    case TELEM_FRSKY: return TELEM_FRSKY_LAST - 1;
    default:          return TELEM_DEVO_LAST - 1;
    }
}

// Gives 9 for DEVO and 10 for both other families, so under FrSky it exceeds the source count, and
// numbers 7 to 10 there have an empty name and read 0.
int TELEMETRY_GetNumTelem(void) { return TELEMETRY_Type() == TELEM_DEVO ? TELEM_DEVO_LAST - 1 : 10; }

int TELEMETRY_HasAlarm(int src)
{
    // Several alarms may watch the same value; one active alarm among them is enough.
    for (unsigned i = 0; i < NUM_TELEM_ALARMS; i++)
        if ((alarm & (1 << i)) && Model.telem_alarm[i] == src)
            return 1;
    return 0;
}

void TELEMETRY_Alarm(void)
{
    u32 now = CLOCK_getms();
    // All times here are compared by their unsigned difference, which
    // stays right across the 2^32 wrap of the clock.
    if (now - last_time > FRESH_WINDOW_MS) {
        // Ageing comes before the freshness test below. A mark moves to last_updated at the first
        // change of window and is overwritten at the next, so a value counts as fresh for at least
        // one full window after it arrives.
        last_time = now;
        // A protocol callback may set a bit at any instruction; the
        // exchange keeps every bit either in this window or the next.
        for (unsigned k = 0; k < sizeof(Telemetry.updated); k++)
            last_updated[k] = __atomic_exchange_n(&Telemetry.updated[k], 0, __ATOMIC_RELAXED);
    }

    // One alarm is examined per call, in turn. With six alarms and a step of 100 ms, each gets its
    // turn about every 600 ms. The index starts at 0, so the first call looks at alarm 1.
    unsigned i = (telem_idx + 1u) % NUM_TELEM_ALARMS;
    telem_idx = (u8)i;
    u8 bit = (u8)(1 << i);
    s32 value = Model.telem_alarm[i] ? TELEMETRY_GetValue(Model.telem_alarm[i]) : 0;
    // With no source, a reading of 0 or no fresh telemetry at all, the alarm drops at once,
    // without the confirmation delay. Any fresh value satisfies the last test, not just the
    // watched one.
    if (!Model.telem_alarm[i] || value == 0 || !TELEMETRY_IsUpdated(TELEM_ANY_UPDATED)) {
        alarm &= (u8)~bit;
        return;
    }
    s32 threshold = Model.telem_alarm_val[i];
    // The flag bit picks the direction, and both directions include the threshold. With the bit
    // set and a threshold of 70, a reading of 70 already meets the condition.
    bool at_or_below = Model.telem_flags & bit;
    bool condition = at_or_below ? value <= threshold : value >= threshold;
    bool active = alarm & bit;
    if (condition != active) {
        // A change takes effect when it is still there more than 500 ms
        // later, i.e. on two examinations in a row.
        if (!(alarm_pending & bit)) {
            // The first sighting only records the time. If it is seen at 1000 ms and again at 1600
            // ms, the 600 ms between them exceed the limit and the state flips.
            alarm_pending |= bit;
            alarm_duration[i] = now;
        } else if (now - alarm_duration[i] > ALARM_CONFIRM_MS) {
            alarm_pending &= (u8)~bit;
            // Condition and state differ here, so toggling the bit makes them agree; the same path
            // switches an alarm on and off.
            alarm ^= bit;
        }
    } else {
        // The condition matches the state again, so a short disturbance is forgotten and the next
        // one has to last the full time anew.
        alarm_pending &= (u8)~bit;
    }
    // All alarms share alarm_time, so tunes start at least 2 s apart however many are active. An
    // alarm that comes up within that time waits for a later turn.
    if ((alarm & bit) && now - alarm_time >= ALARM_REPEAT_MS) {
        alarm_time = now;
        // The tunes must be numbered consecutively from MUSIC_TELEMALARM1, in alarm order.
        MUSIC_Play((enum Music)(MUSIC_TELEMALARM1 + i));
    }
}
