// Source numbers, their names and the source selectors.
#include "inputs.h"

#include <cstring>

#include "buttons.h"
#include "config/model.h"
#include "config/tx.h"
#include "gui/gui.h"

// Turns source numbers into display names and steps selectors through them. The numbers form
// consecutive blocks (inputs, output channels, virtual channels, trainer inputs), and subtracting
// a block's FIRST_ value gives a zero-based index into it. input_names serves both the naming and
// the switch rules, so its rows must stay in the order of the INP_ numbers. The selectors take a
// candidate from GUI_TextSelectHelper and then move it off inputs flagged in
// Transmitter.ignore_src. The functions keep no state and write only through the caller's
// pointers.
#define INVERT_BIT 0x80u
#define SOURCE_NUMBER_MASK 0x7Fu
#define FIRST_CHANNEL_SRC INP_LAST                              // 15 = Ch1
#define FIRST_VIRT_SRC (FIRST_CHANNEL_SRC + NUM_OUT_CHANNELS)   // 27 = Virt1
#define FIRST_PPM_SRC (FIRST_VIRT_SRC + NUM_VIRT_CHANNELS)      // 37 = PPM1

struct InputName {
    const char* base;
    s8 pos;  // -1 for a stick
    u8 sw;   // which switch a position belongs to; 0 for a stick
};

// Inputs 1..14; the switch positions of one switch are consecutive.
static constexpr InputName input_names[INP_LAST] = {
    {"None", -1, 0},
    {"AIL", -1, 0}, {"ELE", -1, 0}, {"THR", -1, 0}, {"RUD", -1, 0},
    {"HOLD", 0, 1}, {"HOLD", 1, 1},
    {"FMODE", 0, 2}, {"FMODE", 1, 2},
    {"SW A", 0, 3}, {"SW A", 1, 3}, {"SW A", 2, 3},
    {"SW B", 0, 4}, {"SW B", 1, 4}, {"SW B", 2, 4},
};

// Indexed by input number minus 1. The extern declaration in inputs.h gives this const array
// external linkage.
const char* const tx_stick_names[4] = {"RIGHT_H", "LEFT_V", "RIGHT_V", "LEFT_H"};

static constexpr const char* button_names[BUT_LAST] = {
    "None",
    "TRIMLV-", "TRIMLV+", "TRIMRV-", "TRIMRV+",
    "TRIMLH-", "TRIMLH+", "TRIMRH-", "TRIMRH+",
    "Left", "Right", "Down", "Up", "Enter", "Exit",
};

struct SourceAlias {
    const char* name;
    u8 src;
};

// Other transmitters' switches, in the order the model reader tries them.
static constexpr SourceAlias source_aliases[] = {
    {"DR", INP_HOLD1},      {"RUD DR", INP_HOLD1},  {"ELE_DR", INP_HOLD1},
    {"AIL_DR", INP_HOLD1},  {"GEAR", INP_HOLD1},    {"RUD DR0", INP_HOLD0},
    {"RUD DR1", INP_HOLD1}, {"ELE DR0", INP_HOLD0}, {"ELE DR1", INP_HOLD1},
    {"AIL DR0", INP_HOLD0}, {"AIL DR1", INP_HOLD1}, {"FMODE2", INP_FMOD1},
    {"MIX0", INP_FMOD0},    {"MIX1", INP_FMOD1},    {"GEAR0", INP_HOLD0},
    {"GEAR1", INP_HOLD1},   {"MIX2", INP_FMOD1},
};

// Appends to a name being built in a buffer of INPUT_NAME_SIZE bytes,
// truncating rather than overflowing.
struct NameBuf {
    char* str;
    unsigned len;
};

// Stops at `maxlen`, at the terminator or when 11 characters are stored, whichever comes first.
// The `maxlen` test precedes the read of s[i], so a source field that is full and has no
// terminator is not read past its end.
static void name_append(NameBuf& b, const char* s, unsigned maxlen)
{
    for (unsigned i = 0; i < maxlen && s[i] && b.len < INPUT_NAME_SIZE - 1; i++)
        b.str[b.len++] = s[i];
    b.str[b.len] = '\0';
}

static void name_append_number(NameBuf& b, unsigned n)
{
    char digits[12];
    int i = (int)sizeof(digits) - 1;
    digits[i] = '\0';
    // Digits come out lowest first, so they are written from the end of the buffer backwards. The
    // body runs before the test so that 0, a valid switch position, still prints "0".
    do {
        digits[--i] = (char)('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    name_append(b, &digits[i], sizeof(digits));
}

static bool is_input(int src) { return src >= 1 && src < INP_LAST; }

static bool input_missing(int src)
{
    // The range test comes first: it keeps the shift below 15 and means that channels and trainer
    // inputs never count as missing.
    return is_input(src) && (Transmitter.ignore_src & (1u << src));
}

static bool is_switch_pos(unsigned src) { return is_input((int)src) && input_names[src].pos >= 0; }

// Both numbers must be switch positions, because the sticks all share sw 0 and would otherwise
// match each other. The same test ends the callers' loops at INP_LAST, before they index beyond
// the table.
static bool same_switch(unsigned a, unsigned b)
{
    return is_switch_pos(a) && is_switch_pos(b) && input_names[a].sw == input_names[b].sw;
}

const char* _get_source_name(char* str, unsigned src, int switchname, int ignore_rename)
{
    NameBuf b{str, 0};
    str[0] = '\0';
    // Read before the mask removes the bit. For example 0x8A is inverted input 10 and becomes "!SW
    // A1", or "!SW A" without `switchname`; an inverted 0 is still plain "None".
    const bool inverted = src & INVERT_BIT;
    src &= SOURCE_NUMBER_MASK;
    if (src == INP_NONE) {
        name_append(b, "None", INPUT_NAME_SIZE);
        return str;
    }
    if (inverted)
        name_append(b, "!", 1);
    if (src < FIRST_CHANNEL_SRC) {
        name_append(b, input_names[src].base, INPUT_NAME_SIZE);
        if (switchname && input_names[src].pos >= 0)
            name_append_number(b, (unsigned)input_names[src].pos);
    } else if (src < FIRST_VIRT_SRC) {
        name_append(b, "Ch", 2);
        name_append_number(b, src - FIRST_CHANNEL_SRC + 1);
    } else if (src < FIRST_PPM_SRC) {
        // A stored name fills all VIRT_NAME_LEN bytes when it has no terminator.
        const char* vname = Model.virtname[src - FIRST_VIRT_SRC];
        if (!ignore_rename && vname[0]) {
            name_append(b, vname, VIRT_NAME_LEN);
        } else {
            name_append(b, "Virt", 4);
            name_append_number(b, src - FIRST_VIRT_SRC + 1);
        }
    } else {
        name_append(b, "PPM", 3);
        name_append_number(b, src - FIRST_PPM_SRC + 1);
    }
    return str;
}

const char* INPUT_SourceName(char* str, unsigned src) { return _get_source_name(str, src, 1, 0); }

const char* INPUT_SourceNameReal(char* str, unsigned src) { return _get_source_name(str, src, 1, 1); }

const char* INPUT_SourceNameAbbrevSwitch(char* str, unsigned src) { return _get_source_name(str, src, 0, 0); }

const char* INPUT_SourceNameAbbrevSwitchReal(char* str, unsigned src)
{
    return _get_source_name(str, src, 0, 1);
}

int INPUT_SwitchPos(unsigned src)
{
    src &= SOURCE_NUMBER_MASK;
    return is_switch_pos(src) ? input_names[src].pos : -1;
}

int INPUT_NumSwitchPos(unsigned src)
{
    src &= SOURCE_NUMBER_MASK;
    if (!is_switch_pos(src))
        return 0;
    // The result is the highest position found plus one, not a tally. For SW A0 (9) with input 11
    // missing, 10 sets `last` to 1, 11 is skipped and 12 belongs to another switch, so 2 is
    // returned.
    int last = input_names[src].pos;
    for (unsigned i = src + 1; same_switch(i, src); i++) {
        if (!input_missing((int)i))
            last = input_names[i].pos;
    }
    return last + 1;
}

int INPUT_GetFirstSwitch(int sw)
{
    const int pos = INPUT_SwitchPos((unsigned)sw);
    // Subtracting from the unmasked number keeps the invert bit: 0x8B (inverted SW A2) has
    // position 2 and gives 0x89.
    return pos < 0 ? sw : sw - pos;
}

const char* INPUT_MapSourceName(unsigned idx, unsigned* val)
{
    if (idx >= ARRAY_SIZE(source_aliases))
        return nullptr;
    *val = source_aliases[idx].src;
    return source_aliases[idx].name;
}

const char* INPUT_ButtonName(unsigned button)
{
    return button < BUT_LAST ? button_names[button] : "";
}

const char* INPUT_StickName(unsigned input)
{
    return (input >= 1 && input <= 4) ? tx_stick_names[input - 1] : "";
}

// Moves past inputs this transmitter does not have, by `dir` (-1 when 0),
// never leaving the source numbers.
static int skip_missing(int src, int dir)
{
    const int step = dir ? dir : -1;
    while (input_missing(src)) {
        const int next = src + step;
        if (next < 0 || next > NUM_SOURCES)
            break;
        src = next;
    }
    return src;
}

// Limits the value before the cast, since a large `dir` would not fit in an s8.
static s8 clamp_dir(int dir) { return (s8)(dir > 2 ? 2 : dir < -2 ? -2 : dir); }

int INPUT_SelectSource(int src, int dir, u8* changed)
{
    const int inverted = src & (int)INVERT_BIT;
    const int num = src & (int)SOURCE_NUMBER_MASK;
    int next = GUI_TextSelectHelper(num, 0, NUM_SOURCES, clamp_dir(dir), 1, 1, nullptr);
    next = skip_missing(next, dir);
    // Compares the numbers without the invert bit, which is put back only in the result.
    if (changed)
        *changed = next != num;
    return next | inverted;
}

int INPUT_SelectAbbrevSource(int src, int dir)
{
    int next = GUI_TextSelectHelper(src, 0, NUM_SOURCES, clamp_dir(dir), 1, 1, nullptr);
    next = skip_missing(next, dir);
    return INPUT_GetAbbrevSource(src, next, dir);
}

// Moves a candidate that lands inside a switch to a whole-switch entry. Going up from SW A0 (9),
// candidate 10 is a later position of the same switch, so the result is 12, SW B0. Going down from
// 12, candidate 11 folds back to 9.
int INPUT_GetAbbrevSource(int origval, int newval, int dir)
{
    if (newval == origval || newval == 0)
        return newval;
    const int step = dir ? dir : -1;
    while (true) {
        const int pos = INPUT_SwitchPos((unsigned)newval);
        if (pos > 0) {
            const int first = newval - pos;
            if (dir <= 0) {
                newval = first;
            } else {
                int after = first;
                // After the last switch this stops at 15, the first output channel, which is no
                // switch position.
                while (same_switch((unsigned)after, (unsigned)first))
                    after++;
                newval = after;
            }
        }
        if (!input_missing(newval))
            return newval;
        // The new number goes through the position test again. Going up by 1 with input 12
        // missing, 13 is position 1 of SW B, so the whole switch is passed and 15 is returned.
        newval += step;
    }
}
