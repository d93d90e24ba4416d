// Telemetry typed in by the user. The main thread parses `telem` commands
// into a table of injected values; the tick copies them into the
// telemetry record right after the protocol's callback, so the pages never
// see what a protocol made up for an injected value in between, and marks
// them arrived as a decoder does. Host side: the parsing may use the
// standard library; the tick side only loads words.
#include "telem_inject.h"

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <vector>

#include "target.h"
#include "telemetry.h"
#include "config/tx.h"

// One value number's entry: ACTIVE while injected, bits 32..39 the family
// it was given for, the low 32 bits the value as the record stores it. One
// word, so the tick, which may come between any two instructions of the
// main thread, sees an entry either whole before or whole after a change.
static std::atomic<u64> injected[TELEM_GPS_TIME + 1];
static std::atomic<bool> injecting{false};
#define ENTRY_ACTIVE (1ull << 40)
#define ENTRY_FAMILY_SHIFT 32

void EMU_TelemInjectTick(void)
{
    if (!injecting.load(std::memory_order_acquire))
        return;
    const int family = TELEMETRY_Type();
    for (unsigned n = 1; n <= TELEM_GPS_TIME; n++) {
        const u64 e = injected[n].load(std::memory_order_acquire);
        if (!(e & ENTRY_ACTIVE))
            continue;
        // A number means another value in another family: one given before
        // the model changed waits until its family is back. The GPS values
        // are the same in every family.
        if (n < TELEM_GPS_LAT && (int)((e >> ENTRY_FAMILY_SHIFT) & 0xFF) != family)
            continue;
        TELEMETRY_SetValue(n, (s32)(u32)e);
        TELEMETRY_SetUpdated((int)n);
    }
}

// ---- Parsing -------------------------------------------------------------------

static const char* family_name(void)
{
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:   return "DSM";
    case TELEM_FRSKY: return "FrSky";
    default:          return "DEVO";
    }
}

// Whole names only: a byte 0 inside `a` must not end the comparison early.
static bool same_name(const std::string& a, const char* b)
{
    return *b && a.size() == strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// `s` as it can be quoted in a one-line reason: control bytes as '?'.
static std::string quoted(const std::string& s)
{
    std::string q = "\"";
    for (char c : s)
        q += (unsigned char)c < ' ' || c == 0x7F ? '?' : c;
    return q + "\"";
}

// The value number of a short name (as the telemetry config page lists
// them) or a long name (as a main-page box is stored), any case; 0 if the
// current family has no such value.
static unsigned value_by_name(const std::string& name)
{
    for (unsigned n = 1; n <= TELEM_GPS_TIME; n++) {
        if (TELEMETRY_GetKind(n) == TELEM_KIND_NONE)
            continue;
        char s[32], l[32];
        if (same_name(name, TELEMETRY_ShortName(s, n)) || same_name(name, TELEMETRY_Name(l, n)))
            return n;
    }
    return 0;
}

static std::string value_names(void)
{
    std::string names;
    for (unsigned n = 1; n <= TELEM_GPS_TIME; n++) {
        if (TELEMETRY_GetKind(n) == TELEM_KIND_NONE)
            continue;
        char s[32];
        names += (names.empty() ? "" : " ") + std::string(TELEMETRY_ShortName(s, n));
    }
    return names;
}

static s64 div_round(s64 num, s64 den)  // den > 0; halves away from zero
{
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

// "[sign]DIGITS[.DIGITS]" with at most `decimals` digits after the point,
// as the value times 10^decimals; nothing else in `s`.
static bool parse_fixed(const std::string& s, int decimals, bool allow_sign, s64* out)
{
    size_t i = 0;
    bool negative = false;
    if (allow_sign && i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    s64 v = 0;
    int whole = 0, frac = 0;
    for (; i < s.size() && isdigit((unsigned char)s[i]); i++) {
        if (++whole > 10)
            return false;
        v = v * 10 + (s[i] - '0');
    }
    if (whole == 0)
        return false;
    if (i < s.size() && s[i] == '.') {
        for (i++; i < s.size() && isdigit((unsigned char)s[i]); i++) {
            if (++frac > decimals)
                return false;
            v = v * 10 + (s[i] - '0');
        }
        if (frac == 0)
            return false;
    }
    if (i != s.size())
        return false;
    for (; frac < decimals; frac++)
        v *= 10;
    *out = negative ? -v : v;
    return true;
}

static std::string fixed_text(s64 v, int decimals)
{
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (decimals > 0) {
        while ((int)digits.size() <= decimals)
            digits = "0" + digits;
        digits.insert(digits.size() - (size_t)decimals, ".");
    }
    return (v < 0 ? "-" : "") + digits;
}

static bool ends_with_nocase(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && strcasecmp(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

// Takes the unit the page shows off the end of `s` (it may be left out);
// false if `s` ends in the `other` unit, the one the page does not show.
static bool strip_unit(std::string* s, const std::string& shown, const std::string& other)
{
    if (!other.empty() && ends_with_nocase(*s, other) && !ends_with_nocase(*s, shown))
        return false;
    if (ends_with_nocase(*s, shown)) {
        s->erase(s->size() - shown.size());
        while (!s->empty() && (s->back() == ' ' || s->back() == '\t'))
            s->pop_back();
    }
    return true;
}

static std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

static std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while ((i = s.find_first_not_of(" \t", i)) != std::string::npos) {
        size_t end = s.find_first_of(" \t", i);
        w.push_back(s.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end;
    }
    return w;
}

// 1 .. `max_digits` digits within lo .. hi.
static bool parse_field(const std::string& s, size_t max_digits, u32 lo, u32 hi, u32* out)
{
    s64 v;
    if (s.empty() || s.size() > max_digits || !isdigit((unsigned char)s[0]) || !parse_fixed(s, 0, false, &v))
        return false;
    if (v < lo || v > hi)
        return false;
    *out = (u32)v;
    return true;
}

#define ARCSEC_MS_PER_DEGREE 3600000  // thousandths of an arc-second

// "N 51 30 26.000" (the page's form; the degree, minute and second marks
// may stay) or signed decimal degrees.
static bool parse_angle(std::string s, bool latitude, s32* out)
{
    const std::string marks[] = {"\xC2\xB0", "'", "\""};
    for (const std::string& m : marks)
        for (size_t at; (at = s.find(m)) != std::string::npos;)
            s.replace(at, m.size(), " ");
    const std::vector<std::string> w = words(s);
    if (w.empty())
        return false;
    const s64 limit = (s64)(latitude ? 90 : 180) * ARCSEC_MS_PER_DEGREE;
    s64 a;
    bool negative;
    const char first = (char)toupper((unsigned char)w[0][0]);
    if (isalpha((unsigned char)first)) {
        const char positive_letter = latitude ? 'N' : 'E';
        const char negative_letter = latitude ? 'S' : 'W';
        if (first != positive_letter && first != negative_letter)
            return false;
        negative = first == negative_letter;
        // The letter may stand alone or against the degrees ("N51").
        std::vector<std::string> rest(w.begin() + 1, w.end());
        if (w[0].size() > 1)
            rest.insert(rest.begin(), w[0].substr(1));
        s64 deg, min, sec;
        if (rest.size() != 3 || !parse_fixed(rest[0], 0, false, &deg) || !parse_fixed(rest[1], 0, false, &min) ||
            !parse_fixed(rest[2], 3, false, &sec) || min >= 60 || sec >= 60000)
            return false;
        a = deg * ARCSEC_MS_PER_DEGREE + min * 60000 + sec;
    } else {
        s64 scaled;  // degrees times 10^7
        if (w.size() != 1 || !parse_fixed(w[0], 7, true, &scaled))
            return false;
        negative = scaled < 0;
        if (negative)
            scaled = -scaled;
        // Beyond the limit before rounding to the field's thousandths.
        if (scaled > (latitude ? 90 : 180) * 10000000ll)
            return false;
        a = div_round(scaled * 36, 100);
    }
    if (a > limit)
        return false;
    *out = (s32)(negative ? -a : a);
    return true;
}

// "H:MM:SS", optionally followed by "YYYY-MM-DD", packed as the GPS stores
// it. A month and day of 0 are taken, as the page shows a time without a
// date ("2000-00-00").
static bool parse_time(const std::string& s, s32* out)
{
    const std::vector<std::string> w = words(s);
    if (w.empty() || w.size() > 2)
        return false;
    const std::vector<std::string> t = split(w[0], ':');
    u32 h, m, sec, year = 2000, month = 0, day = 0;
    if (t.size() != 3 || !parse_field(t[0], 2, 0, 23, &h) || !parse_field(t[1], 2, 0, 59, &m) ||
        !parse_field(t[2], 2, 0, 59, &sec))
        return false;
    if (w.size() == 2) {
        const std::vector<std::string> d = split(w[1], '-');
        if (d.size() != 3 || d[0].size() != 4 || !parse_field(d[0], 4, 2000, 2063, &year) ||
            !parse_field(d[1], 2, 0, 12, &month) || !parse_field(d[2], 2, 0, 31, &day))
            return false;
    }
    *out = (s32)(((year - 2000) << 26) | (month << 22) | (day << 17) | (h << 12) | (m << 6) | sec);
    return true;
}

// VALUE, in the unit the page shows it in, as the record stores it;
// false with what was expected in `hint`.
static bool parse_value(unsigned n, std::string text, s32* value, std::string* hint)
{
    s32 min = 0, max = 0;
    TELEMETRY_GetValueRange(n, &min, &max);
    const bool feet = Transmitter.telem & TELEMUNIT_FEET;
    s64 v = 0;
    switch (TELEMETRY_GetKind(n)) {
    case TELEM_KIND_VOLT:
        *hint = "a voltage in V with at most one decimal, " + fixed_text(min, 1) + " to " + fixed_text(max, 1);
        if (!strip_unit(&text, "V", "") || !parse_fixed(text, 1, false, &v) || v < min || v > max)
            return false;
        break;
    case TELEM_KIND_TEMP: {
        const bool faren = Transmitter.telem & TELEMUNIT_FAREN;
        const char* unit = faren ? "F" : "C";
        *hint = std::string("a whole temperature in ") + unit + " (the transmitter's telemetry units), " +
                std::to_string(TELEMETRY_ShownTemp(min)) + " to " + std::to_string(TELEMETRY_ShownTemp(max));
        // "----" is how the page shows 0, no reading.
        if (text == "----")
            break;
        if (!strip_unit(&text, unit, faren ? "C" : "F") || !parse_fixed(text, 0, true, &v))
            return false;
        // The page shows whole degrees C in F, so the nearest degree C.
        if (faren)
            v = div_round((v - 32) * 5, 9);
        if (v < min || v > max)
            return false;
        break;
    }
    case TELEM_KIND_ALTITUDE: {
        const s64 lo = TELEMETRY_ShownAltitude(min), hi = TELEMETRY_ShownAltitude(max);
        *hint = std::string("an altitude in ") + (feet ? "ft" : "m") + " with at most three decimals, " +
                fixed_text(lo, 3) + " to " + fixed_text(hi, 3);
        if (!strip_unit(&text, feet ? "ft" : "m", feet ? "m" : "ft") || !parse_fixed(text, 3, true, &v))
            return false;
        if (feet)
            v = div_round(v * 100, 328);  // thousandths of a foot to mm
        if (v < min || v > max)
            return false;
        break;
    }
    case TELEM_KIND_SPEED: {
        const s64 hi = TELEMETRY_ShownSpeed(max);
        *hint = std::string("a speed in ") + (feet ? "mph" : "m/s") + " with at most three decimals, 0.000 to " +
                fixed_text(hi, 3);
        if (!strip_unit(&text, feet ? "mph" : "m/s", feet ? "m/s" : "mph") || !parse_fixed(text, 3, false, &v))
            return false;
        if (feet)
            v = div_round(v * 1000, 2237);  // thousandths of a mile per hour to mm/s
        if (v > max)
            return false;
        break;
    }
    case TELEM_KIND_LATITUDE:
    case TELEM_KIND_LONGITUDE: {
        const bool lat = TELEMETRY_GetKind(n) == TELEM_KIND_LATITUDE;
        *hint = lat ? "a latitude as N 51 30 26.000 (degrees, minutes, seconds; S for south) or in signed "
                      "decimal degrees, at most 90"
                    : "a longitude as E 0 7 39.000 (degrees, minutes, seconds; W for west) or in signed "
                      "decimal degrees, at most 180";
        s32 a = 0;
        if (!parse_angle(text, lat, &a))
            return false;
        v = a;
        break;
    }
    case TELEM_KIND_TIME: {
        *hint = "a time as HH:MM:SS, optionally followed by the date as YYYY-MM-DD (years 2000 to 2063)";
        s32 t = 0;
        if (!parse_time(text, &t))
            return false;
        v = t;
        break;
    }
    default:
        *hint = "a whole number, " + std::to_string(min) + " to " + std::to_string(max);
        if (!parse_fixed(text, 0, false, &v) || v < min || v > max)
            return false;
        break;
    }
    *value = (s32)v;
    return true;
}

bool EMU_TelemCommand(const std::string& arg, std::string* why)
{
    const size_t name_end = arg.find_first_of(" \t");
    const std::string name = arg.substr(0, name_end);
    std::string text;
    if (name_end != std::string::npos && arg.find_first_not_of(" \t", name_end) != std::string::npos)
        text = arg.substr(arg.find_first_not_of(" \t", name_end));
    if (name == "stop") {
        if (!text.empty()) {
            *why = "telem stop takes nothing after it";
            return false;
        }
        injecting.store(false, std::memory_order_release);
        for (auto& e : injected)
            e.store(0, std::memory_order_release);
        return true;
    }
    if (name.empty() || text.empty()) {
        *why = "telem takes NAME VALUE, or stop";
        return false;
    }
    const unsigned n = value_by_name(name);
    if (n == 0) {
        *why = "no telemetry value " + quoted(name) + " in the " + family_name() + " family; it has " + value_names();
        return false;
    }
    s32 value;
    std::string hint;
    if (!parse_value(n, text, &value, &hint)) {
        char s[32];
        *why = std::string(TELEMETRY_ShortName(s, n)) + " takes " + hint + ", not " + quoted(text);
        return false;
    }
    const u64 entry = ENTRY_ACTIVE | ((u64)(TELEMETRY_Type() & 0xFF) << ENTRY_FAMILY_SHIFT) | (u32)value;
    injected[n].store(entry, std::memory_order_release);
    injecting.store(true, std::memory_order_release);
    return true;
}
