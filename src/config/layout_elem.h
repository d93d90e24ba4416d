#pragma once
// The element kinds of the main-page layout, how an element record packs its
// position and kind, and the names the layout files use for both.
#include "types.h"
#include "config/model.h"

enum ElemType {
    ELEM_SMALLBOX = 0,
    ELEM_BIGBOX,
    ELEM_TOGGLE,
    ELEM_BAR,
    ELEM_VTRIM,
    ELEM_HTRIM,
    ELEM_MODELICO,
    ELEM_BATTERY,
    ELEM_TXPOWER,
    ELEM_LAST,
};

// Positions are 9-bit fields: 0..511.
#define ELEM_COORD_MAX 511

// The blob is one little-endian 24-bit value: x bits 0..8, y bits 9..17,
// type bits 18..21.
static inline u32 elem_blob(const struct elem* e)
{
    return (u32)e->blob[0] | ((u32)e->blob[1] << 8) | ((u32)e->blob[2] << 16);
}
static inline unsigned ELEM_X(const struct elem* e) { return elem_blob(e) & 0x1FF; }
static inline unsigned ELEM_Y(const struct elem* e) { return (elem_blob(e) >> 9) & 0x1FF; }
static inline unsigned ELEM_TYPE(const struct elem* e) { return (elem_blob(e) >> 18) & 0x0F; }
// A slot whose y is 0 is free; every scan stops at the first one.
static inline int ELEM_USED(const struct elem* e) { return ELEM_Y(e) != 0; }
void ELEM_SetPosType(struct elem* e, unsigned x, unsigned y, unsigned type);

// "Small-box" .. "TxPower"; "" for a type beyond the table.
const char* GetElemName(int type);

// Box sources: 0 nothing, 1..4 timers, 5..14 telemetry values 1..10, 15
// and above the source of that number.
#define BOX_SRC_TIMER 1
#define BOX_SRC_TELEM 5
#define BOX_SRC_SOURCE 15
// Name of a box source into `str` (at least 24 bytes); the Real form names
// virtual channels by number, as the model file stores them.
const char* GetBoxSource(char* str, int src);
const char* GetBoxSourceReal(char* str, int src);
