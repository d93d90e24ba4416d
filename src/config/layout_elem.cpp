// Element kinds and box-source names of the main page.
#include "config/layout_elem.h"

#include "inputs.h"
#include "telemetry.h"
#include "timer.h"

// Translates element kinds and box-source numbers into names and packs an element's position and
// kind into its blob. The table is indexed by ElemType, so its order must follow the enum. Both
// public box-source functions share one helper and differ only in the name form they request.
static const char* const elem_names[ELEM_LAST] = {
    "Small-box", "Big-box", "Toggle", "Bargraph", "V-trim", "H-trim", "Model", "Battery", "TxPower",
};

void ELEM_SetPosType(struct elem* e, unsigned x, unsigned y, unsigned type)
{
    // For x 10, y 20 and type 2 this is 0x8280A, stored as bytes 0A, 28, 08.
    const u32 v = (x & 0x1FF) | ((y & 0x1FF) << 9) | ((type & 0x0F) << 18);
    e->blob[0] = (u8)v;
    e->blob[1] = (u8)(v >> 8);
    // Bits 22..23 are not used; keep whatever they held.
    e->blob[2] = (u8)((e->blob[2] & 0xC0) | ((v >> 16) & 0x3F));
}

const char* GetElemName(int type) { return type >= 0 && type < ELEM_LAST ? elem_names[type] : ""; }

static const char* box_source(char* str, int src, int real)
{
    if (src >= BOX_SRC_TIMER && src < BOX_SRC_TELEM) {
        TIMER_Name(str, (unsigned)(src - BOX_SRC_TIMER));
        return str;
    }
    if (src >= BOX_SRC_TELEM && src < BOX_SRC_SOURCE)
        return TELEMETRY_Name(str, (unsigned)(src - BOX_SRC_TELEM + 1));
    return real ? INPUT_SourceNameReal(str, (unsigned)src) : INPUT_SourceName(str, (unsigned)src);
}

const char* GetBoxSource(char* str, int src) { return box_source(str, src, 0); }

const char* GetBoxSourceReal(char* str, int src) { return box_source(str, src, 1); }
