// Vocabularies and name readers of the model file. Source and switch
// names are built once into tables: they depend on nothing but the input
// numbering, and the readers look them up for nearly every line.
#include "config/model_names.h"

#include <strings.h>

#include "inputs.h"
#include "mixer.h"
#include "target.h"

// Turns the text of model files into the numbers that the model record stores. The fixed
// vocabularies are searched by find_word and find_name, which return the index of the match; that
// index is the stored value, so reordering a table changes what existing files mean. word_of goes
// the other way with a bounds check. Source and switch names are compared with tables that names()
// fills on first use. Numbers are read without overflow: parse_int reports a value outside the
// caller's range, while parse_atoi and parse_int_list saturate instead.
const char* const MODEL_TYPE_VAL[2] = {"heli", "plane"};
const char* const RADIO_TX_POWER_VAL[8] = {"100uW", "300uW", "1mW", "3mW", "10mW", "30mW", "100mW", "150mW"};
const char* const MIXER_MUXTYPE_VAL[6] = {"replace", "multiply", "add", "max", "min", "delay"};
const char* const MIXER_CURVETYPE_VAL[15] = {
    "none",     "fixed",  "min/max", "zero/max", "greater-than-0", "less-than-0", "absval",  "expo",
    "deadband", "3point", "5point",  "7point",   "9point",         "11point",     "13point",
};
const char* const CHAN_TEMPLATE_VAL[7] = {"none", "simple", "expo_dr", "complex", "cyclic1", "cyclic2", "cyclic3"};
const char* const TIMER_TYPE_VAL[5] = {"stopwatch", "stop-prop", "countdown", "cntdn-prop", "permanent"};
const char* const SAFETY_VAL[4] = {"none", "min", "zero", "max"};
const char* const PPMIN_MODE_VALUE[4] = {"none", "channel", "stick", "extend"};

// Both directions are tested, so the argument order does not matter. The lower-case range runs
// past 'z', so '{' (0x7B) also equals '[' (0x5B).
static bool names_equal(u8 a, u8 b)
{
    return a == b || (a >= 0x61 && a <= 0x7F && b == a - 32) || (b >= 0x61 && b <= 0x7F && a == b - 32) ||
           (a == ' ' && b == '_') || (a == '_' && b == ' ');
}

s8 mapstrcasecmp(const char* s1, const char* s2)
{
    for (;; s1++, s2++) {
        const u8 a = (u8)*s1, b = (u8)*s2;
        // The difference is tested before the end of the string. A terminator equals only another
        // terminator, so a shorter string differs right there and neither pointer runs past its
        // end.
        if (!names_equal(a, b))
            return (s8)a < (s8)b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

int find_word(const char* const* table, int count, const char* value)
{
    for (int i = 0; i < count; i++)
        if (strcasecmp(table[i], value) == 0)
            return i;
    return -1;
}

int find_name(const char* const* table, int count, const char* value)
{
    for (int i = 0; i < count; i++)
        if (mapstrcasecmp(table[i], value) == 0)
            return i;
    return -1;
}

const char* word_of(const char* const* table, int count, int index)
{
    return index >= 0 && index < count ? table[index] : nullptr;
}

struct SourceNames {
    bool built;
    char full[MIXER_NUM_SOURCES][INPUT_NAME_SIZE];
    char whole_switch[MIXER_NUM_SOURCES][INPUT_NAME_SIZE];
};
static SourceNames source_names;

// The first call fills both tables and later calls return them as they are, so a name that changed
// afterwards would not be noticed.
static const SourceNames& names(void)
{
    if (!source_names.built) {
        for (unsigned i = 0; i < MIXER_NUM_SOURCES; i++) {
            INPUT_SourceNameReal(source_names.full[i], i);
            INPUT_SourceNameAbbrevSwitchReal(source_names.whole_switch[i], i);
        }
        source_names.built = true;
    }
    return source_names;
}

// Three lists are tried in order and the first match wins: the full names, the stick names, then
// the aliases. The "!" is taken off first, so it works with all three.
u8 get_source(const char* section, const char* value)
{
    const char* name = value;
    u8 invert = 0;
    if (*name == '!') {
        invert = MIXER_SRC_INVERT;
        name++;
    }
    const SourceNames& n = names();
    for (unsigned i = 0; i < MIXER_NUM_SOURCES; i++)
        if (mapstrcasecmp(n.full[i], name) == 0)
            return (u8)(i | invert);
    // Stick names count from source 1, because 0 is the result for no match: tx_stick_names[2]
    // gives source 3.
    for (unsigned i = 0; i < 4; i++)
        if (mapstrcasecmp(tx_stick_names[i], name) == 0)
            return (u8)((i + 1) | invert);
    unsigned val;
    const char* alias;
    for (unsigned idx = 0; (alias = INPUT_MapSourceName(idx, &val)) != nullptr; idx++)
        if (mapstrcasecmp(alias, name) == 0)
            return (u8)(val | invert);
    tfp_printf("%s: Could not parse Source %s\n", section, value);
    return 0;
}

// A leading "!" is not handled, so the result has no invert bit. A miss is -1 and not 0, because 0
// is itself a table index.
int get_switch(const char* value)
{
    const SourceNames& n = names();
    for (unsigned i = 0; i < MIXER_NUM_SOURCES; i++)
        if (mapstrcasecmp(n.whole_switch[i], value) == 0)
            return (int)i;
    return -1;
}

#define NUM_BUTTON_NAMES 15  // "None" and the 14 buttons

// An unknown name gives the same 0 as the first button name; only the console line tells them
// apart.
u8 get_button(const char* section, const char* value)
{
    for (unsigned i = 0; i < NUM_BUTTON_NAMES; i++)
        if (strcasecmp(INPUT_ButtonName(i), value) == 0)
            return (u8)i;
    tfp_printf("%s: Could not parse Button %s\n", section, value);
    return 0;
}

static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits beyond this just keep the saturated magnitude.
#define NUMBER_LIMIT 4294967296LL

// The result of parse_int can be ignored because it sets v in every case, saturated when the
// number is too large.
s32 parse_atoi(const char* value)
{
    s32 v;
    parse_int(value, INT32_MIN, INT32_MAX, &v);
    return v;
}

// *out is written even when 0 is returned: "300" with the range -128..127 gives 0 and leaves 300
// there. Callers must test the result before they store the value.
int parse_int(const char* value, s32 min, s32 max, s32* out)
{
    const char* p = value;
    while (is_space(*p))
        p++;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    s64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        // The magnitude is capped after each digit, so the next multiplication by ten stays far
        // inside 64 bits. The cap lies beyond both ends of s32, so a capped number still counts as
        // too large.
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > NUMBER_LIMIT)
            magnitude = NUMBER_LIMIT;
    }
    const s64 v = negative ? -magnitude : magnitude;
    const s64 saturated = v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v;
    *out = (s32)saturated;
    // The unsaturated value is compared, so "3000000000" is refused even when max is INT32_MAX.
    if (v < min || v > max)
        return 0;
    *out = (s32)v;
    return 1;
}

#define LIST_LIMIT 999999999

// An empty item counts as 0: "5,,-3" gives 5, 0, -3. Entries of vals from the returned count on
// are left untouched.
int parse_int_list(const char* ptr, s32* vals, int max_count, const char** end)
{
    int count = 0;
    s32 value = 0;
    bool negative = false;
    while (count < max_count) {
        const char c = *ptr;
        if (c >= '0' && c <= '9') {
            // The test comes before the multiplication: at most 99999999 is multiplied, which
            // gives 999999999 with the last digit and fits s32.
            value = value > LIST_LIMIT / 10 ? LIST_LIMIT : value * 10 + (c - '0');
            if (value > LIST_LIMIT)
                value = LIST_LIMIT;
        } else if (c == '-') {
            negative = true;
        } else if (c == ',' || c == '\0') {
            vals[count++] = negative ? -value : value;
            value = 0;
            negative = false;
            if (c == '\0')
                break;
        } else {
            break;
        }
        ptr++;
    }
    if (end)
        *end = ptr;
    return count;
}

// -128 becomes -127, so each result can be negated within an s8.
s8 clamp_s8(s32 v) { return (s8)(v > 127 ? 127 : v < -127 ? -127 : v); }
