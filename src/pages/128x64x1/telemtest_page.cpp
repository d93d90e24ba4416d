// The telemetry monitor: the received values in the layout of the
// telemetry family, and a second page for GPS; a value no longer fresh is
// drawn inverted.
#include "pages/128x64x1/telemtest_page.h"

#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// Draws received telemetry from constant tables: the telemetry type and current_page pick a
// telem_layout2, whose lists give the place, kind and source of each label. show_page builds the
// header and the scrollable, row_cb turns the items of a row into boxes, and text_cb finds its
// text from the item passed as callback data. PAGE_TelemtestEvent then walks the boxes and updates
// those that hold values. While current_page is telemetry_off only the message exists, so the
// scrollable and the layout tables must not be used.
static struct telemtest_page* const tp = &pagemem.u.telemtest_page;
static struct telemtest_obj* const gui = &gui_objs.u.telemtest;
static enum TeleMetryMonitorType current_page;

// The kind sits in the high four bits so that a row number can be or-ed in. Value kinds must stay
// at TYPE_VALUE or above, because row_cb and PAGE_TelemtestEvent recognise them by that
// comparison.
enum {
    TYPE_INDEX = 0x10,
    TYPE_HEADER = 0x20,
    TYPE_LABEL = 0x30,
    TYPE_LABEL3 = 0x40,
    TYPE_VALUE = 0x80,
    TYPE_VALUE2 = 0x90,
    TYPE_VALUE4 = 0xA0,
};

// Indexes into section_text, except ARROW_LABEL, which text_cb handles itself. They start at 1
// because a source of 0 ends a layout list.
enum {
    TEMP_LABEL = 1,
    VOLT_LABEL,
    RPM_LABEL,
    GPS_LABEL,
    A_LABEL,
    B_LABEL,
    L_LABEL,
    R_LABEL,
    F_LABEL,
    H_LABEL,
    RXV_LABEL,
    BATT_LABEL,
    DSM_LABEL,
    ARROW_LABEL = 255,
};

// The meaning of source depends on the kind: the printed number for an index, a section label for
// a header, a telemetry value for the rest. An entry with source 0 ends its list.
struct telem_layout {
    u8 row_type;  // low 4 bits the row, high 4 bits the kind
    u8 x;
    u8 width;
    u8 source;
};

// num_items counts the rows of the scrollable, not the entries of the layout list, which are found
// by their terminator.
struct telem_layout2 {
    const struct telem_layout* header;
    const struct telem_layout* layout;
    u8 num_items;
    u8 row_height;  // in line_space units
};

// The order must follow the label enum: TEMP_LABEL is 1 and picks "Temp", DSM_LABEL is 13 and
// picks the last entry.
static const char* const section_text[] = {"",  "Temp", "Volt", "RPM", "GPS", "A",   "B",
                                           "L", "R",    "F",    "H",   "RxV", "Bat", "DSM"};

// V(2, 48, 3) becomes row_type 0x82 at x 48, 35 wide, with source 3. I(row) adds one to the row,
// which numbers the rows from 1 and also keeps the first row's source from being the terminator. L
// gives a body label the header kind, so that its text comes from section_text and not from a
// telemetry name.
#define H(x, w, s) {TYPE_HEADER, x, w, s}
#define V(row, x, s) {(u8)(TYPE_VALUE | (row)), x, 35, s}
#define I(row) {(u8)(TYPE_INDEX | (row)), 0, 8, (u8)((row) + 1)}
#define L(row, x, w, s) {(u8)(TYPE_HEADER | (row)), x, w, s}
#define END {0, 0, 0, 0}

static const struct telem_layout devo_header_basic[] = {
    H(8, 35, TEMP_LABEL), H(48, 35, VOLT_LABEL), H(88, 35, RPM_LABEL), H(117, 10, ARROW_LABEL), END};
static const struct telem_layout devo_layout_basic[] = {
    I(0), V(0, 8, 4), V(0, 48, 1), V(0, 87, 8), I(1), V(1, 8, 5), V(1, 48, 2), V(1, 87, 9),
    I(2), V(2, 8, 6), V(2, 48, 3), I(3),        V(3, 8, 7),   END};
static const struct telem_layout frsky_layout_basic[] = {
    I(0), V(0, 8, 4), V(0, 48, 1), V(0, 87, 6), I(1), V(1, 8, 5), V(1, 48, 2), I(2), V(2, 48, 3), END};
static const struct telem_layout dsm_header_basic[] = {H(8, 35, DSM_LABEL), H(117, 10, ARROW_LABEL), END};
// Rows 0 and 1 hold three pairs of label and value, rows 2 and 3 hold two, which makes 20 boxes
// when all four rows are on screen.
static const struct telem_layout dsm_layout_basic[] = {
    L(0, 0, 8, A_LABEL),     V(0, 7, 1),  L(0, 43, 8, B_LABEL),    V(0, 50, 2), L(0, 86, 8, F_LABEL),  V(0, 93, 5),
    L(1, 0, 8, L_LABEL),     V(1, 7, 3),  L(1, 43, 8, R_LABEL),    V(1, 50, 4), L(1, 86, 8, H_LABEL),  V(1, 93, 6),
    L(2, 0, 25, TEMP_LABEL), V(2, 25, 10), L(2, 61, 25, RXV_LABEL), V(2, 86, 8), L(3, 0, 25, BATT_LABEL), V(3, 25, 7),
    L(3, 61, 25, RPM_LABEL), V(3, 86, 9), END};
static const struct telem_layout devo_header_gps[] = {H(8, 35, GPS_LABEL), H(117, 10, ARROW_LABEL), END};
// A row holds up to two quantities on four text lines: name, value, second name, second value. The
// last row has only the time.
static const struct telem_layout devo_layout_gps[] = {
    {TYPE_LABEL | 0, 0, 121, TELEM_GPS_LAT},    {TYPE_VALUE2 | 0, 0, 121, TELEM_GPS_LAT},
    {TYPE_LABEL3 | 0, 0, 121, TELEM_GPS_LONG},  {TYPE_VALUE4 | 0, 0, 121, TELEM_GPS_LONG},
    {TYPE_LABEL | 1, 0, 121, TELEM_GPS_ALT},    {TYPE_VALUE2 | 1, 0, 121, TELEM_GPS_ALT},
    {TYPE_LABEL3 | 1, 0, 121, TELEM_GPS_SPEED}, {TYPE_VALUE4 | 1, 0, 121, TELEM_GPS_SPEED},
    {TYPE_LABEL | 2, 0, 121, TELEM_GPS_TIME},   {TYPE_VALUE2 | 2, 0, 121, TELEM_GPS_TIME},
    END};

// In these pairs the index is current_page: the basic page first, then GPS. The GPS layout is the
// same for each telemetry type.
static const struct telem_layout2 devo_page[2] = {{devo_header_basic, devo_layout_basic, 4, 1},
                                                  {devo_header_gps, devo_layout_gps, 3, 4}};
static const struct telem_layout2 dsm_page[2] = {{dsm_header_basic, dsm_layout_basic, 4, 1},
                                                 {devo_header_gps, devo_layout_gps, 3, 4}};
static const struct telem_layout2 frsky_page[2] = {{devo_header_basic, frsky_layout_basic, 4, 1},
                                                   {devo_header_gps, devo_layout_gps, 3, 4}};

// Valid only while current_page is basic or GPS; telemetry_off is 2 and lies past the end of the
// two-entry tables.
static const struct telem_layout2* page_of(void)
{
    switch (TELEMETRY_Type()) {
    case TELEM_DSM:
        return &dsm_page[current_page];
    case TELEM_FRSKY:
        return &frsky_page[current_page];
    default:
        return &devo_page[current_page];
    }
}

static const struct telem_layout* item_of(const void* data) { return (const struct telem_layout*)data; }

static const char* text_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const struct telem_layout* item = item_of(data);
    const u8 kind = item->row_type & 0xF0;
    switch (kind) {
    case TYPE_INDEX:
        tfp_snprintf(tempstring, sizeof(tempstring), "%d", (int)item->source);
        return tempstring;
    case TYPE_HEADER:
        // The arrow points to the other page, so it also names the key that goes there.
        if (item->source == ARROW_LABEL)
            return current_page == telemetry_gps ? "<-" : "->";
        return item->source < sizeof(section_text) / sizeof(section_text[0]) ? section_text[item->source] : "";
    case TYPE_LABEL:
    case TYPE_LABEL3: {
        // The name may be returned in place of the buffer given.
        char name[32];
        tfp_snprintf(tempstring, sizeof(tempstring), "%s:", TELEMETRY_ShortName(name, item->source));
        return tempstring;
    }
    default:
        return TELEMETRY_GetValueStr(tempstring, item->source);
    }
}

// Line of the row an item of this kind is drawn on.
static int line_of(u8 kind)
{
    // The line within a row of the GPS layout: a TYPE_VALUE4 item is drawn three line spaces below
    // the top of its row. Kinds not listed stay on the first line.
    switch (kind) {
    case TYPE_VALUE2:
        return 1;
    case TYPE_LABEL3:
        return 2;
    case TYPE_VALUE4:
        return 3;
    default:
        return 0;
    }
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    const struct telem_layout2* page = page_of();
    // The rows are built top down: the first visible row starts the boxes.
    static int next_box;
    if (relrow == 0)
        next_box = 0;
    int& box = next_box;
    // The list is scanned in full for each row, so its items need not be sorted by row.
    for (const struct telem_layout* item = page->layout; item->source; item++) {
        // For row_type 0x92 the row is 2 and the kind TYPE_VALUE2. Items beyond the box array are
        // dropped, not written past its end.
        if ((item->row_type & 0x0F) != absrow || box >= TELEMTEST_BOXES)
            continue;
        const u8 kind = item->row_type & 0xF0;
        const u16 iy = (u16)(y + line_of(kind) * Display.metrics.line_space);
        const struct LabelDesc* desc = kind >= TYPE_VALUE ? &tp->font : &labelDesc;
        struct LabelDesc tiny = labelDesc;
        tiny.font = Display.font[THEME_TINY].font;
        if (kind == TYPE_INDEX)
            desc = &tiny;
        GUI_CreateLabelBox(&gui->box[box], item->x, iy, item->width, Display.metrics.line_height, desc, text_cb,
                           nullptr, item);
        box++;
    }
    // Nothing in a row can be selected, which is what lets Up and Down scroll the area.
    return 0;
}

// Declared early because show_page installs this handler and the handler calls show_page to change
// pages.
static unsigned action_cb(u32 buttons, unsigned flags, void* data);

static void show_page(void)
{
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(action_cb);
    // Filled in before the scrollable is created, since row_cb hands this description to the value
    // boxes.
    tp->font = Display.font[THEME_TINY];
    tp->font.font_color = 0xFFFF;
    tp->font.fill_color = 0;
    tp->font.style = LABEL_SQUAREBOX;
    const struct telem_layout2* page = page_of();
    int n = 0;
    // The limit is the size of the header array.
    for (const struct telem_layout* item = page->header; item->source && n < 7; item++, n++) {
        struct LabelDesc desc = labelDesc;
        if (item->source == ARROW_LABEL)
            desc.font = Display.font[THEME_TINY].font;
        GUI_CreateLabelBox(&gui->header[n], item->x, 0, item->width, Display.metrics.header_height, &desc, text_cb,
                           nullptr, item);
    }
    PAGE_ShowHeader("");
    const u8 top = Display.metrics.header_height;
    // A row is one line space high on the basic page and four on the GPS page.
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top),
                         (u8)(page->row_height * Display.metrics.line_space), page->num_items, row_cb, nullptr, nullptr,
                         nullptr);
    memcpy(&tp->telem, (const void*)&Telemetry, sizeof(tp->telem));
    // A start value that readings are not expected to have makes the first event treat each value
    // as changed and draw it.
    for (int i = 0; i < TELEMTEST_BOXES; i++)
        tp->shown[i] = INT32_MIN;
}

static unsigned action_cb(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Releases are reported as handled without doing anything, so one key press acts once.
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        // labelDesc is shared between pages, so its default font is put back before the menu draws
        // with it.
        labelDesc.font = Display.font[THEME_DEFAULT].font;
        PAGE_ChangeByID(PAGEID_MENU, -1);
        return 1;
    }
    if (current_page == telemetry_off)
        return 0;
    // The GPS page's rows are taller than the screen: Up and Down scroll
    // them (the GUI scrolls an area that has nothing to select), or the
    // altitude, speed and time could never be seen.
    if (buttons & (CHAN_ButtonMask(BUT_UP) | CHAN_ButtonMask(BUT_DOWN)))
        return 0;
    // Right leads only from basic to GPS and Left only back; at either end the key is taken but
    // changes nothing.
    if ((buttons & CHAN_ButtonMask(BUT_RIGHT)) && current_page == telemetry_basic) {
        current_page = telemetry_gps;
        show_page();
    } else if ((buttons & CHAN_ButtonMask(BUT_LEFT)) && current_page == telemetry_gps) {
        current_page = telemetry_basic;
        show_page();
    }
    return 1;
}

void PAGE_TelemtestInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_SetActionCB(action_cb);
    tp->return_page = nullptr;
    if (!PAGE_TelemStateCheck(tempstring, sizeof(tempstring))) {
        // Stops the event handler and the page keys from touching a list that was not built.
        current_page = telemetry_off;
        PAGE_RemoveAllObjects();
        GUI_CreateLabelBox(&gui->msg, 20, 10, 0, 0, &labelDesc, nullptr, nullptr, tempstring);
        return;
    }
    // Only a visit that ended with the message starts over at the basic page; otherwise the page
    // seen last, such as GPS, opens again.
    if (current_page == telemetry_off)
        current_page = telemetry_basic;
    show_page();
}

void PAGE_TelemtestEvent(void)
{
    if (current_page == telemetry_off)
        return;
    struct Telemetry now;
    memcpy(&now, (const void*)&Telemetry, sizeof(now));
    int box = 0;
    // The box number advances for skipped labels too, so a box keeps the same slot in tp->shown
    // from one event to the next while the rows stay put.
    for (guiObject_t* o = GUI_ScrollableChildren(&gui->scrollable.header); o; o = o->next, box++) {
        guiLabel_t* label = (guiLabel_t*)o;
        const struct telem_layout* item = item_of(label->cb_data);
        if (o->Type != Label || (item->row_type & 0xF0) < TYPE_VALUE || box >= TELEMTEST_BOXES)
            continue;
        const s32 v = TELEMETRY_GetValue(item->source);
        // A changed value is drawn normally at once. An unchanged one may be steady or lost, so
        // only then does TELEMETRY_IsUpdated decide between normal and inverted.
        if (v != tp->shown[box]) {
            tp->shown[box] = v;
            GUI_SetLabelDesc(label, &Display.font[THEME_NORMALBOX]);
            GUI_Redraw(label);
        } else {
            GUI_SetLabelDesc(label, TELEMETRY_IsUpdated(item->source) ? &Display.font[THEME_NORMALBOX]
                                                                       : &Display.font[THEME_NORMALBOXNEG]);
        }
    }
    memcpy(&tp->telem, &now, sizeof(tp->telem));
}
