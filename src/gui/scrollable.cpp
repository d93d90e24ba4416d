// Scrollable areas: building the visible rows through the page's
// callbacks, paging them as the selection moves, and the row offsets the
// pages remember.
#include "gui/gui.h"

// A row has at most this many objects asked for: a page whose object
// callback never says "past the row's end" cannot hang the navigation.
#define MAX_COLUMNS 32

static inline u8 is_candidate(const guiObject_t* obj)
{
    return (obj->flags & (OBJ_SELECTABLE | OBJ_HIDDEN)) == OBJ_SELECTABLE;
}

static u8 is_child(const guiScrollable_t* s, const guiObject_t* obj)
{
    for (const guiObject_t* o = s->head; o; o = o->next)
        if (o == obj)
            return 1;
    return 0;
}

// The children are counted as they stand, not as the row callbacks
// reported them: a page may hide an object after creating it.
static int count_selectable(const guiScrollable_t* s)
{
    int n = 0;
    for (const guiObject_t* o = s->head; o; o = o->next)
        n += is_candidate(o);
    return n;
}

static int index_of(const guiScrollable_t* s, const guiObject_t* obj)
{
    int i = 0;
    for (const guiObject_t* o = s->head; o; o = o->next) {
        if (!is_candidate(o))
            continue;
        if (o == obj)
            return i;
        i++;
    }
    return -1;
}

static guiObject_t* nth_selectable(const guiScrollable_t* s, int n)
{
    for (guiObject_t* o = s->head; o; o = o->next) {
        if (is_candidate(o) && n-- == 0)
            return o;
    }
    return nullptr;
}

// The first object of visible row relrow that can take the selection,
// asking columns first, first + step, ...; none if the row offers none.
static guiObject_t* row_object(const guiScrollable_t* s, int relrow, int first, int step)
{
    if (!s->getobj_cb || relrow < 0 || relrow >= s->visible_rows)
        return nullptr;
    for (int i = 0, col = first; i < MAX_COLUMNS; i++, col += step) {
        guiObject_t* obj = s->getobj_cb(relrow, col, s->cb_data);
        if (!obj)
            return nullptr;
        // Only an object of this area's rows is answered: a page's record of
        // a row that is not shown is not linked anywhere.
        if (is_candidate(obj) && is_child(s, obj))
            return obj;
    }
    return nullptr;
}

static int units_of(const guiScrollable_t* s, int row)
{
    if (!s->size_cb)
        return 1;
    const int units = s->size_cb(row, s->cb_data);
    return units < 1 ? 1 : units;
}

void GUI_RemoveScrollableObjs(guiObject_t* obj)
{
    guiScrollable_t* s = (guiScrollable_t*)obj;
    guiObject_t* o = s->head;
    s->head = nullptr;
    while (o) {
        guiObject_t* next = o->next;
        // Through the core, so that a removed row object stops being the
        // selected or touched one and a widget in a row drops its buttons.
        GUI_RemoveObj(o);
        o->flags &= (u8)~OBJ_IN_SCROLLABLE;
        o = next;
    }
    FullRedraw = 1;
}

static void set_scrollbar_position(guiScrollable_t* s)
{
    if (s->scrollbar.header.flags & OBJ_HIDDEN)
        return;
    u8 pos;
    if (s->cur_row == 0)
        pos = 0;
    else if (s->cur_row + s->visible_rows >= s->item_count)
        pos = (u8)(s->item_count - 1);
    else
        pos = (u8)((2 * s->cur_row + s->visible_rows) / 2);
    GUI_SetScrollbar(&s->scrollbar, pos);
}

static void create_rows(guiScrollable_t* s, int first, u8 force)
{
    if (first == s->cur_row && !force)
        return;
    s->cur_row = (u8)first;
    GUI_RemoveScrollableObjs(&s->header);

    // Every object the row callbacks create is linked into a list of its
    // own: the main list is put aside while they run.
    guiObject_t* main_head = objHEAD;
    objHEAD = nullptr;
    const int bottom = s->header.box.y + s->header.box.height;
    int y = s->header.box.y;
    int rows = 0, selectable = 0;
    for (int row = first; row < s->item_count && y < bottom; row++) {
        const int units = units_of(s, row);
        if (rows + units > s->max_visible_rows)
            break;
        const int made = s->row_cb ? s->row_cb(row, rows, y, s->cb_data) : 0;
        if (made > 0)
            selectable += made;
        rows++;
        y += units * s->row_height;
    }
    s->head = objHEAD;
    objHEAD = main_head;

    s->visible_rows = (u8)rows;
    s->num_selectable = (u8)(selectable > 255 ? 255 : selectable);
    for (guiObject_t* o = s->head; o; o = o->next)
        o->flags |= OBJ_IN_SCROLLABLE;
    set_scrollbar_position(s);
}

// The highest first row that still fills the area.
static int last_first_row(const guiScrollable_t* s)
{
    if (s->item_count == 0)
        return 0;
    if (!s->size_cb)
        return s->item_count > s->max_visible_rows ? s->item_count - s->max_visible_rows : 0;
    int row = s->item_count - 1;
    int units = units_of(s, row);
    while (row > 0 && units + units_of(s, row - 1) <= s->max_visible_rows)
        units += units_of(s, --row);
    return row;
}

static int clamp_first_row(const guiScrollable_t* s, int first)
{
    const int last = last_first_row(s);
    return first < 0 ? 0 : first > last ? last : first;
}

// The first row after scrolling by offset rows. Rows of several units
// move the view so that whole rows fit.
static int adjust_row(const guiScrollable_t* s, int offset)
{
    // No scroll is no scroll: the upward rule below would otherwise count
    // the view without its last row and could pull rows in above it.
    if (!s->size_cb || offset == 0)
        return clamp_first_row(s, s->cur_row + offset);
    const int max = s->max_visible_rows;
    if (offset > 0) {
        // Down: the new last row and as many above it as fit.
        int last = s->cur_row + s->visible_rows + offset - 1;
        if (last > s->item_count - 1)
            last = s->item_count - 1;
        int first = last, units = units_of(s, last);
        while (first > 0 && units + units_of(s, first - 1) <= max)
            units += units_of(s, --first);
        return first;
    }
    // Up: the candidate row and the rows that stay visible below it, then
    // rows above it while room remains.
    int first = s->cur_row + offset;
    if (first < 0)
        first = 0;
    int units = 0;
    for (int row = first; row <= s->cur_row + s->visible_rows - 2; row++) {
        const int u = units_of(s, row);
        if (units + u > max)
            break;
        units += u;
    }
    while (first > 0 && units + units_of(s, first - 1) <= max)
        units += units_of(s, --first);
    return first;
}

guiObject_t* GUI_CreateScrollable(guiScrollable_t* s, u16 x, u16 y, u16 width, u16 height, u8 row_height,
                                  u8 item_count, int (*row_cb)(int absrow, int relrow, int y, void* data),
                                  guiObject_t* (*getobj_cb)(int relrow, int col, void* data),
                                  int (*size_cb)(int absrow, void* data), void* data)
{
    guiObject_t* obj = &s->header;
    const u16 bar_x = width >= SCROLLBAR_WIDTH ? (u16)(x + width - SCROLLBAR_WIDTH) : x;
    obj->box = {x, y, (u16)(bar_x - x), height};
    obj->Type = Scrollable;
    obj->flags &= (u8)~OBJ_TRANSPARENT;
    obj->flags |= OBJ_SELECTABLE;
    connect_object(obj);

    s->row_cb = row_cb;
    s->getobj_cb = getobj_cb;
    s->size_cb = size_cb;
    s->cb_data = data;
    s->row_height = row_height;
    s->item_count = item_count;
    s->head = nullptr;
    s->cur_row = 0;
    s->num_selectable = 0;
    // A theme without line metrics gives rows of height 0: nothing fits.
    int rows = row_height ? height / row_height : 0;
    if (rows > SCROLLABLE_MAX_ROWS)
        rows = SCROLLABLE_MAX_ROWS;
    if (rows > item_count)
        rows = item_count;
    s->max_visible_rows = (u8)rows;
    s->visible_rows = (u8)rows;

    GUI_CreateScrollbar(&s->scrollbar, bar_x, y, height, item_count, obj, nullptr, nullptr);
    // Rows of several units can leave rows below even when there are no
    // more rows than fit as single ones: the bar shows whenever the first
    // page does not hold every row.
    GUI_SetHidden(&s->scrollbar.header, 1);
    create_rows(s, 0, 1);
    if (s->max_visible_rows && s->visible_rows < item_count) {
        GUI_SetHidden(&s->scrollbar.header, 0);
        set_scrollbar_position(s);
    }
    if (count_selectable(s) == 0)
        objSELECTED = obj;  // Up and Down then scroll the area itself
    return obj;
}

void GUI_DrawScrollable(guiObject_t* obj)
{
    for (guiObject_t* o = ((guiScrollable_t*)obj)->head; o; o = o->next) {
        if (o->flags & OBJ_HIDDEN)
            o->flags &= (u8)~OBJ_DIRTY;
        else
            GUI_DrawObject(o);
    }
}

guiObject_t* GUI_ScrollableChildren(guiObject_t* obj) { return ((guiScrollable_t*)obj)->head; }

guiObject_t* GUI_ScrollableScrollbar(guiObject_t* obj) { return &((guiScrollable_t*)obj)->scrollbar.header; }

guiObject_t* GUI_FindScrollableParent(guiObject_t* obj)
{
    for (guiObject_t* o = objHEAD; o; o = o->next) {
        if (o->Type == Scrollable && is_child((guiScrollable_t*)o, obj))
            return o;
    }
    return nullptr;
}

static u8 last_row_visible(const guiScrollable_t* s) { return s->cur_row + s->visible_rows >= s->item_count; }

guiObject_t* GUI_ScrollableGetNextSelectable(guiObject_t* scrollable, guiObject_t* obj)
{
    guiScrollable_t* s = (guiScrollable_t*)scrollable;
    if (s->max_visible_rows == 0)
        return scrollable;
    if (obj) {
        const int i = index_of(s, obj);
        if (i < 0)
            return scrollable;
        if (i + 1 < count_selectable(s))
            return nth_selectable(s, i + 1);
        if (last_row_visible(s))
            return scrollable;
        const int below = s->cur_row + s->visible_rows;
        create_rows(s, adjust_row(s, 1), 0);
        guiObject_t* n = row_object(s, below - s->cur_row, 0, 1);
        return n ? n : scrollable;
    }
    // Entering from above.
    if (count_selectable(s) == 0) {
        if (!last_row_visible(s))
            create_rows(s, adjust_row(s, 1), 0);
        return scrollable;
    }
    if (s->cur_row > 0)
        create_rows(s, 0, 0);
    guiObject_t* n = nth_selectable(s, 0);
    return n ? n : scrollable;
}

guiObject_t* GUI_ScrollableGetPrevSelectable(guiObject_t* scrollable, guiObject_t* obj)
{
    guiScrollable_t* s = (guiScrollable_t*)scrollable;
    if (s->max_visible_rows == 0)
        return scrollable;
    if (obj) {
        const int i = index_of(s, obj);
        if (i > 0)
            return nth_selectable(s, i - 1);
        if (i < 0 || s->cur_row == 0)
            return scrollable;
        const int above = s->cur_row - 1;
        create_rows(s, adjust_row(s, -1), 0);
        guiObject_t* p = row_object(s, above - s->cur_row, -1, -1);
        return p ? p : scrollable;
    }
    // Entering from below: the list's end comes into view.
    if (count_selectable(s) == 0) {
        if (s->cur_row > 0)
            create_rows(s, adjust_row(s, -1), 0);
        return scrollable;
    }
    create_rows(s, adjust_row(s, s->item_count - s->cur_row - s->visible_rows), 0);
    guiObject_t* p = row_object(s, s->visible_rows - 1, -1, -1);
    return p ? p : scrollable;
}

guiObject_t* GUI_GetScrollableObj(guiScrollable_t* s, int row, int col)
{
    if (!s->getobj_cb || row < s->cur_row || row >= s->cur_row + s->visible_rows)
        return nullptr;
    return s->getobj_cb(row - s->cur_row, col, s->cb_data);
}

guiObject_t* GUI_ShowScrollableRowOffset(guiScrollable_t* s, int row_offset)
{
    // A negative offset is what a page stored when nothing was selected.
    if (row_offset < 0)
        row_offset = 0;
    create_rows(s, clamp_first_row(s, row_offset >> 8), 0);
    const int count = count_selectable(s);
    if (count == 0)
        return &s->header;
    const int idx = row_offset & 0xff;
    return nth_selectable(s, idx < count ? idx : count - 1);
}

int GUI_ScrollableGetObjRowOffset(guiScrollable_t* s, guiObject_t* obj)
{
    const int idx = obj ? index_of(s, obj) : -1;
    return idx < 0 ? -1 : (s->cur_row << 8) | idx;
}

int GUI_ScrollableCurrentRow(guiScrollable_t* s) { return s->cur_row; }

int GUI_ScrollableVisibleRows(guiScrollable_t* s) { return s->visible_rows; }
