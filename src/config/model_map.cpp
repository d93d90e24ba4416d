// Numeric key tables of the model file.
#include "config/model_map.h"

#include <cstring>
#include <strings.h>

#include "config/model_names.h"

// Ties key names to a storage type and a byte offset, so that one reader and one getter serve all
// listed fields. A caller looks up the row with map_find and hands it on together with the record
// its offset was taken from: the whole Model for MODEL_FIELD rows, otherwise a single Mixer,
// Limit, Trim or Timer. Passing the wrong record is not detected and would touch unrelated bytes.
// map_read stores only after the number has parsed, and map_get returns the field widened to s32.
#define MODEL_FIELD(f) offsetof(struct Model, f)

const struct struct_map _secnone[1] = {
    {"permanent_timer", MAP_U32, MODEL_FIELD(permanent_timer), 0},
};
const struct struct_map _secradio[2] = {
    {"num_channels", MAP_U8, MODEL_FIELD(num_channels), 0},
    {"fixed_id", MAP_U32, MODEL_FIELD(fixed_id), 0},
};
const struct struct_map _secmixer[3] = {
    {"switch", MAP_SOURCE, offsetof(struct Mixer, sw), 0},
    {"scalar", MAP_S8, offsetof(struct Mixer, scalar), 100},
    {"offset", MAP_S8, offsetof(struct Mixer, offset), 0},
};
const struct struct_map _seclimit[7] = {
    {"safetysw", MAP_SOURCE, offsetof(struct Limit, safetysw), 0},
    {"safetyval", MAP_S16, offsetof(struct Limit, safetyval), 0},
    {"max", MAP_U8, offsetof(struct Limit, max), 150},
    {"speed", MAP_U8, offsetof(struct Limit, speed), 0},
    {"scalar", MAP_U8, offsetof(struct Limit, servoscale), 100},
    {"scalar-", MAP_U8, offsetof(struct Limit, servoscale_neg), 0},
    {"subtrim", MAP_S16, offsetof(struct Limit, subtrim), 0},
};
const struct struct_map _sectrim[4] = {
    {"src", MAP_SOURCE, offsetof(struct Trim, src), MAP_NOT_WRITTEN},
    {"pos", MAP_BUTTON, offsetof(struct Trim, pos), 0},
    {"neg", MAP_BUTTON, offsetof(struct Trim, neg), 0},
    {"step", MAP_U8, offsetof(struct Trim, step), 1},
};
const struct struct_map _secswash[3] = {
    {"ail_mix", MAP_U8, MODEL_FIELD(swashmix[0]), 60},
    {"ele_mix", MAP_U8, MODEL_FIELD(swashmix[1]), 60},
    {"col_mix", MAP_U8, MODEL_FIELD(swashmix[2]), 60},
};
const struct struct_map _sectimer[4] = {
    {"time", MAP_U16, offsetof(struct Timer, timer), MAP_NOT_WRITTEN},
    {"val", MAP_U32, offsetof(struct Timer, val), MAP_NOT_WRITTEN},
    {"src", MAP_SOURCE, offsetof(struct Timer, src), 0},
    {"resetsrc", MAP_SOURCE, offsetof(struct Timer, resetsrc), 0},
};
const struct struct_map _secppm[3] = {
    {"centerpw", MAP_U16, MODEL_FIELD(ppmin_centerpw), 0},
    {"deltapw", MAP_U16, MODEL_FIELD(ppmin_deltapw), 0},
    {"switch", MAP_SOURCE, MODEL_FIELD(train_sw), MAP_NOT_WRITTEN},
};

const struct struct_map* map_find(const struct struct_map* table, int rows, const char* name)
{
    // Whole names are compared without regard to case, so "scalar" does not match the row
    // "scalar-". The caller must handle null for an unknown key.
    for (int i = 0; i < rows; i++)
        if (strcasecmp(table[i].str, name) == 0)
            return &table[i];
    return nullptr;
}

// What each 8- and 16-bit type can hold.
static void type_range(enum MapType type, s32* min, s32* max)
{
    switch (type) {
    case MAP_U8:  *min = 0; *max = 255; break;
    case MAP_S8:  *min = -128; *max = 127; break;
    case MAP_U16: *min = 0; *max = 65535; break;
    // This is the MAP_S16 range; map_read returns for sources, buttons and 32-bit values before it
    // asks for a range.
    default:      *min = -32768; *max = 32767; break;
    }
}

// A u32 takes the whole s32 range too: the writer prints every integer
// signed, so large ids and timer values come back negative. Digits above
// INT32_MAX, as a hand-written id may have, are taken as they are.
static int read_u32(const char* value, u32* out)
{
    s32 v;
    // A value of -1 is stored as 4294967295, the same bits that map_get later hands out as -1.
    if (parse_int(value, INT32_MIN, INT32_MAX, &v)) {
        *out = (u32)v;
        return 1;
    }
    const char* p = value;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    if (*p == '+')
        p++;
    // The 64-bit sum is checked after each digit, so it cannot overflow itself: 4294967295 passes,
    // 4294967296 is refused.
    u64 n = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (u64)(*p - '0');
        if (n > 0xFFFFFFFFull)
            return 0;
    }
    *out = (u32)n;
    return 1;
}

int map_read(void* record, const struct struct_map* row, const char* section, const char* value)
{
    // The field is reached as raw bytes and copied with memcpy, which needs neither alignment nor
    // a pointer of the field's own type.
    u8* field = (u8*)record + row->offset;
    switch (row->type) {
    case MAP_SOURCE: {
        // A name lookup has no failure path here: whatever number it gives is stored and the line
        // accepted.
        u8 v = get_source(section, value);
        memcpy(field, &v, 1);
        return 1;
    }
    case MAP_BUTTON: {
        u8 v = get_button(section, value);
        memcpy(field, &v, 1);
        return 1;
    }
    case MAP_U32: {
        u32 v;
        if (!read_u32(value, &v))
            return 0;
        memcpy(field, &v, sizeof(v));
        return 1;
    }
    default:
        break;
    }
    s32 min, max, v;
    type_range(row->type, &min, &max);
    // Out-of-range numbers are refused rather than cut, and the field keeps its earlier value,
    // such as a default set before reading.
    if (!parse_int(value, min, max, &v))
        return 0;
    if (row->type == MAP_U8 || row->type == MAP_S8) {
        // Both 8-bit types share this store: -5 becomes the byte 0xFB, and the s8 cast in map_get
        // turns it back into -5.
        u8 b = (u8)v;
        memcpy(field, &b, 1);
    } else {
        u16 h = (u16)v;
        memcpy(field, &h, 2);
    }
    return 1;
}

s32 map_get(const void* record, const struct struct_map* row)
{
    const u8* field = (const u8*)record + row->offset;
    switch (row->type) {
    case MAP_U8:
    case MAP_SOURCE:
    case MAP_BUTTON: return field[0];
    case MAP_S8:     return (s8)field[0];
    case MAP_U16: {
        u16 v;
        memcpy(&v, field, 2);
        return v;
    }
    case MAP_S16: {
        s16 v;
        memcpy(&v, field, 2);
        return v;
    }
    default: {
        u32 v;
        memcpy(&v, field, 4);
        // Values above INT32_MAX come out negative; read_u32 accepts that form, so they survive
        // being written and read again.
        return (s32)v;
    }
    }
}
