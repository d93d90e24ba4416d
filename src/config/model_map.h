#pragma once
// The plain numeric keys of each model file section: key, field, type and
// the value the writer leaves out. Shared by the reader and the writer.
#include <cstddef>

#include "config/model.h"

enum MapType {
    MAP_U8,
    MAP_U16,
    MAP_SOURCE,  // an 8-bit source number, read and written by name
    MAP_U32,
    MAP_S8,
    MAP_S16,
    MAP_BUTTON,  // an 8-bit button number, read and written by name
};

// Rows with this defval are never written from the table.
#define MAP_NOT_WRITTEN 65535

struct struct_map {
    const char* str;
    enum MapType type;
    size_t offset;  // of the field in the section's record
    s32 defval;
};

#define MAP_ROWS(table) ((int)(sizeof(table) / sizeof((table)[0])))

extern const struct struct_map _secnone[1];
extern const struct struct_map _secradio[2];
extern const struct struct_map _secmixer[3];
extern const struct struct_map _seclimit[7];
extern const struct struct_map _sectrim[4];
extern const struct struct_map _secswash[3];
extern const struct struct_map _sectimer[4];
extern const struct struct_map _secppm[3];

// The row of `table` keyed `name` (ignoring case), or null.
const struct struct_map* map_find(const struct struct_map* table, int rows, const char* name);
// Reads `value` into the row's field of `record`. 0 when the number does
// not fit the field, which then keeps its value.
int map_read(void* record, const struct struct_map* row, const char* section, const char* value);
// The field as a number (sources and buttons by number).
s32 map_get(const void* record, const struct struct_map* row);
