// The main-page layout: the "gui-128x64" section of model files and the
// layout files that hold nothing else.
#include <cstring>
#include <strings.h>

#include "config/language.h"
#include "config/model_file.h"
#include "config/model_names.h"
#include "inputs.h"
#include "mixer.h"
#include "config/layout_elem.h"
#include "pages/128x64x1/page_ids.h"
#include "target.h"
#include "telemetry.h"
#include "timer.h"

// Reads layout lines into the page configuration of a model and writes them back as text. The
// handler passes quickpage keys to one reader whatever their section, and the remaining keys of
// the layout section to the element reader, which checks a line completely before it fills the
// first free slot. Both readers report a refused line on the console and still return 1 or skip it
// silently, so CONFIG_ReadLayout fails only when the file cannot be opened or a line has no valid
// ini form.
#define LAYOUT_SECTION "gui-128x64"
#define NUM_TELEM_BOX_SOURCES 10
#define LAYOUT_NUMBERS 5  // x, y and three extra numbers

static int read_quickpage(struct Model* m, const char* section, const char* name, const char* value)
{
    // The caller has matched the nine letters of "quickpage", so index 9 is at worst the
    // terminator, which the range test refuses. With four pages, '1' to '4' pass and '3' fills
    // quickpage[2].
    const char n = name[9];
    if (n < '1' || n > '0' + NUM_QUICKPAGES) {
        tfp_printf("%s: Only %d quickpages are supported\n", section, NUM_QUICKPAGES);
        return 1;
    }
    for (int i = 0; i < PAGE_GetNumPages(); i++) {
        const char* page = PAGE_GetName(i);
        if (page && mapstrcasecmp(page, value) == 0) {
            m->pagecfg2.quickpage[n - '1'] = (u8)i;
            return 1;
        }
    }
    tfp_printf("%s: Unknown page '%s' for quickpage%d\n", section, value, n - '0');
    return 1;
}

// The source of a box: a timer, a telemetry value or a source above the
// switches. -1 when the name cannot be held (an inverted source).
static int box_source(const char* section, const char* name)
{
    char str[24];
    for (unsigned t = 0; t < NUM_TIMERS; t++) {
        TIMER_Name(str, t);
        if (mapstrcasecmp(str, name) == 0)
            return (int)t + BOX_SRC_TIMER;
    }
    // Value 1 becomes 1 + 5 - 1 = 5 and value 10 becomes 14, just below the first plain source
    // number.
    for (unsigned v = 1; v <= NUM_TELEM_BOX_SOURCES; v++) {
        const char* telem = TELEMETRY_Name(str, v);
        // A value without a name is none this family has.
        if (telem[0] && mapstrcasecmp(telem, name) == 0)
            return (int)v + BOX_SRC_TELEM - 1;
    }
    const u8 src = get_source(section, name);
    if (MIXER_SRC_IS_INV(src))
        return -1;
    // Small numbers in a box already stand for timers and telemetry, so a source up to INP_SWB2 is
    // stored as 0, which shows nothing.
    return src > INP_SWB2 ? src : 0;
}

static void bad_coordinates(const char* name, const char* value)
{
    tfp_printf("Could not parse coordinates from %s=%s\n", name, value);
}

// Goes from slot to kind to numbers to source and writes the slot last, so a line refused on the
// way leaves the layout untouched. The result is 1 even then, which keeps one bad element from
// failing the whole file.
static int read_element(struct Model* m, const char* section, const char* name, const char* value)
{
    struct elem* slot = nullptr;
    for (unsigned i = 0; i < NUM_ELEMS && !slot; i++)
        if (!ELEM_USED(&m->pagecfg2.elem[i]))
            slot = &m->pagecfg2.elem[i];
    if (!slot) {
        tfp_printf("No free element available (max = %d)\n", NUM_ELEMS);
        return 1;
    }
    int type = -1;
    for (int t = 0; t < ELEM_LAST && type < 0; t++)
        if (mapstrcasecmp(GetElemName(t), name) == 0)
            type = t;
    // A key that is no element name is skipped without a message.
    if (type < 0)
        return 1;

    s32 nums[LAYOUT_NUMBERS] = {0, 0, 0, 0, 0};
    const char* rest;
    const int count = parse_int_list(value, nums, LAYOUT_NUMBERS, &rest);
    if (count < 2) {
        bad_coordinates(name, value);
        return 1;
    }
    // Positions are 9-bit fields and the extra numbers bytes.
    if (nums[0] < 0 || nums[0] > ELEM_COORD_MAX || nums[1] < 0 || nums[1] > ELEM_COORD_MAX) {
        bad_coordinates(name, value);
        return 1;
    }
    for (int i = 2; i < LAYOUT_NUMBERS; i++)
        if (nums[i] < 0 || nums[i] > 255) {
            bad_coordinates(name, value);
            return 1;
        }

    int src = 0;
    // What must follow the position depends on the kind: boxes and bars take exactly two numbers
    // and a source name, a toggle all five numbers and a switch name. Kinds under default keep src
    // 0.
    switch (type) {
    case ELEM_SMALLBOX:
    case ELEM_BIGBOX:
        if (count != 2)
            return 1;
        src = box_source(section, rest);
        if (src < 0)
            return 1;
        break;
    case ELEM_TOGGLE: {
        if (count != LAYOUT_NUMBERS)
            return 1;
        int sw = get_switch(rest);
        // An unknown switch does not refuse the toggle; it is stored with source 0.
        src = sw < 0 ? 0 : sw;
        break;
    }
    case ELEM_BAR: {
        if (count != 2)
            return 1;
        const u8 s = get_source(section, rest);
        if (MIXER_SRC_IS_INV(s))
            return 1;
        // Bars hold a channel number counted from 1: MIXER_SRC_CHANNEL itself gives 1, and any
        // lower source gives 0. layout_write adds the same offset back.
        src = s >= MIXER_SRC_CHANNEL ? s - (MIXER_SRC_CHANNEL - 1) : 0;
        break;
    }
    case ELEM_VTRIM:
    case ELEM_HTRIM:
        // For trims the third number is the trim, not an extra value, so it moves to src and is
        // cleared before the extras are copied.
        if (nums[2] > NUM_TRIMS) {
            bad_coordinates(name, value);
            return 1;
        }
        src = nums[2];
        nums[2] = 0;
        break;
    default:
        break;
    }
    // The range checks above make these casts lossless; ELEM_SetPosType would otherwise mask a
    // position of 512 to 0.
    ELEM_SetPosType(slot, (unsigned)nums[0], (unsigned)nums[1], (unsigned)type);
    slot->src = (u8)src;
    for (int i = 0; i < 3; i++)
        slot->extra[i] = (u8)nums[2 + i];
    return 1;
}

int layout_ini_handler(void* user, const char* section, const char* name, const char* value)
{
    struct Model* m = (struct Model*)user;
    CLOCK_ResetWatchdog();
    // Tested before the section, so quick pages are taken from any section that reaches this
    // handler.
    if (strncasecmp(name, "quickpage", 9) == 0)
        return read_quickpage(m, section, name, value);
    if (strcasecmp(section, LAYOUT_SECTION) != 0)
        return 1;
    return read_element(m, section, name, value);
}

u8 CONFIG_ReadLayout(const char* filename)
{
    // Elements go into free slots, so without this the new file would be added to the old layout.
    // A file that cannot be opened therefore leaves the layout empty.
    memset(&Model.pagecfg2, 0, sizeof(Model.pagecfg2));
    if (CONFIG_IniParse(filename, layout_ini_handler, &Model) != 0) {
        tfp_printf("Failed to parse Layout file: %s\n", filename);
        return 0;
    }
    return 1;
}

void layout_write(struct ModelOut* out, const struct Model* m)
{
    char str[24];
    model_printf(out, "[%s]\n", LAYOUT_SECTION);
    for (unsigned i = 0; i < NUM_ELEMS; i++) {
        const struct elem* e = &m->pagecfg2.elem[i];
        const unsigned type = ELEM_TYPE(e);
        // Ends the list instead of skipping the slot: the reader fills slots from the front, so
        // nothing is expected after a free one.
        if (!ELEM_USED(e) || type >= ELEM_LAST)
            break;
        const char* key = GetElemName((int)type);
        const int x = (int)ELEM_X(e), y = (int)ELEM_Y(e);
        // Each form carries the count of numbers that read_element demands for its kind; changing
        // one side alone makes saved elements unreadable.
        switch (type) {
        case ELEM_TOGGLE: {
            // A two-position switch has no third icon.
            const int third = INPUT_NumSwitchPos(e->src) != 2 ? e->extra[2] : 0;
            model_printf(out, "%s=%d,%d,%d,%d,%d,%s\n", key, x, y, e->extra[0], e->extra[1], third,
                         INPUT_SourceNameAbbrevSwitchReal(str, e->src));
            break;
        }
        case ELEM_BAR:
            model_printf(out, "%s=%d,%d,%s\n", key, x, y,
                         INPUT_SourceNameReal(str, (u8)(e->src + MIXER_SRC_CHANNEL - 1)));
            break;
        case ELEM_VTRIM:
        case ELEM_HTRIM:
            model_printf(out, "%s=%d,%d,%d\n", key, x, y, e->src);
            break;
        case ELEM_SMALLBOX:
        case ELEM_BIGBOX:
            model_printf(out, "%s=%d,%d,%s\n", key, x, y, GetBoxSourceReal(str, e->src));
            break;
        default:
            model_printf(out, "%s=%d,%d\n", key, x, y);
            break;
        }
    }
    for (unsigned n = 0; n < NUM_QUICKPAGES; n++) {
        const u8 page = m->pagecfg2.quickpage[n];
        // Page 0 means that no page is assigned, so its key is left out.
        const char* pname = page ? PAGE_GetName(page) : nullptr;
        if (pname)
            model_printf(out, "%s%d=%s\n", "quickpage", (int)n + 1, pname);
    }
}
