// "Main page config": the source of each element of the layout, grouped by
// kind, deleting elements, the four quick pages, and loading a layout.
// Positions and new elements come only from the model or a layout file.
#include "pages/128x64x1/main_config.h"

#include <cstdint>
#include <cstring>

#include "config/layout_elem.h"
#include "config/model.h"
#include "inputs.h"
#include "misc.h"
#include "pages/128x64x1/main_page.h"
#include "pages/128x64x1/model_page.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/toggle_select.h"
#include "telemetry.h"

// Edits Model.pagecfg2 in place through a scrollable list: one row per layout element, then the
// quick pages, then the load button. PAGE_MainLayoutInit counts the elements and creates the list;
// row_cb turns a row into an element slot with row_element and passes that slot number to the
// callbacks as their data. source_cb steps a source or marks the element for deletion, and
// delete_press_cb removes a marked one. Since a removal shifts the slot numbers held by the rows,
// it ends in a full rebuild, with current_selected carrying the cursor position across.
static struct mainconfig_obj* const gui = &gui_objs.u.mainconfig;
// The row offset shown when the page is built again.
static u16 current_selected;

// The value column starts where the first one ends, and 56 + 68 gives the full width of 124. The
// narrower toggle button leaves a gap of 6 before the value.
#define COL1_W 56
#define TOGGLE_BUTTON_W 50
#define VALUE_X 56
#define VALUE_W 68
#define WIDE_W 124
// A source with its top bit set marks the element for deletion.
#define SRC_DELETE 0xFF
#define BOX_SRC_LAST 36
#define BAR_SRC_LAST 22

// The rows list the elements kind by kind, in this order.
static const u8 groups[] = {ELEM_SMALLBOX, ELEM_TOGGLE, ELEM_BAR, ELEM_VTRIM,
                            ELEM_MODELICO, ELEM_BATTERY, ELEM_TXPOWER};
#define NUM_GROUPS (sizeof(groups) / sizeof(groups[0]))

// Folds the two box sizes and the two trim directions together, so that each pair shares a name, a
// numbering and a set of sources.
static unsigned kind_of(unsigned type)
{
    if (type == ELEM_BIGBOX)
        return ELEM_SMALLBOX;
    if (type == ELEM_HTRIM)
        return ELEM_VTRIM;
    return type;
}

static const char* group_name(unsigned kind)
{
    switch (kind) {
    case ELEM_SMALLBOX: return "Box";
    case ELEM_TOGGLE:   return "Toggle";
    case ELEM_BAR:      return "Bar";
    case ELEM_VTRIM:    return "Trimbar";
    default:            return GetElemName((int)kind);
    }
}

// The used slots before the first free one, with a type the page knows:
// an unknown one (from a file) has no row.
static int count_elements(void)
{
    // Counting stops at the first free slot, so the used slots must stay contiguous;
    // delete_press_cb closes the gap it makes for this reason.
    int n = 0;
    for (int i = 0; i < NUM_ELEMS && ELEM_USED(&Model.pagecfg2.elem[i]); i++)
        n += ELEM_TYPE(&Model.pagecfg2.elem[i]) < ELEM_LAST;
    return n;
}

// The slot shown in row `row`, and its number within its group (from 1).
static int row_element(int row, int* number)
{
    // Counts row down across the groups. With two boxes and one toggle, row 2 passes both boxes
    // and stops at the toggle with number 1. A row beyond the elements gives -1 and leaves number
    // unset.
    for (unsigned g = 0; g < NUM_GROUPS; g++) {
        int in_group = 0;
        for (int i = MAINPAGE_FindNextElem(groups[g], 0); i >= 0; i = MAINPAGE_FindNextElem(groups[g], i + 1)) {
            in_group++;
            if (row-- == 0) {
                *number = in_group;
                return i;
            }
        }
    }
    return -1;
}

static int elem_of(const void* data) { return (int)(intptr_t)data; }

// ---- element sources ----------------------------------------------------------
// Telemetry values the protocol cannot deliver are stepped over.
static int skip_telemetry(int src, int dir)
{
    char reason[40];
    if (!PAGE_TelemStateCheck(reason, sizeof(reason))) {
        // Without telemetry the whole range is jumped: going up lands on BOX_SRC_SOURCE, going
        // down on the last source before the range.
        if (src >= BOX_SRC_TELEM && src < BOX_SRC_SOURCE)
            return dir < 0 ? BOX_SRC_TELEM - 1 : BOX_SRC_SOURCE;
        return src;
    }
    // The last value the protocol delivers; with 3 telemetry sources it is BOX_SRC_TELEM + 2, and
    // one step up from there goes on to BOX_SRC_SOURCE.
    const int last = BOX_SRC_TELEM - 1 + TELEMETRY_GetNumTelemSrc();
    if (src > last && src < BOX_SRC_SOURCE)
        return dir < 0 ? last : BOX_SRC_SOURCE;
    return src;
}

static int step_source(unsigned kind, int src, int dir)
{
    u8 changed = 0;
    switch (kind) {
    case ELEM_SMALLBOX: {
        const int now = GUI_TextSelectHelper(src, 0, BOX_SRC_LAST, (s8)dir, 1, 1, &changed);
        // Only a step that moved the source may skip, so a value at the end of its range stays
        // put.
        return changed ? skip_telemetry(now, dir) : now;
    }
    case ELEM_TOGGLE:
        return INPUT_SelectAbbrevSource(src, dir);
    case ELEM_BAR:
        return GUI_TextSelectHelper(src, 0, BAR_SRC_LAST, (s8)dir, 1, 1, nullptr);
    case ELEM_VTRIM:
        return GUI_TextSelectHelper(src, 0, NUM_TRIMS, (s8)dir, 1, 1, nullptr);
    // The remaining kinds have no source to choose, so their value offers only None and Delete.
    default:
        return src;
    }
}

static const char* source_name(unsigned kind, int src)
{
    // Tested before the kind, so that the deletion mark is never looked up as a source number.
    if (src & 0x80)
        return "Delete";
    switch (kind) {
    case ELEM_SMALLBOX:
        return src ? GetBoxSource(tempstring, src) : "None";
    case ELEM_TOGGLE:
        return INPUT_SourceNameAbbrevSwitch(tempstring, (unsigned)src);
    case ELEM_BAR:
        // Bar sources count from the first one after the inputs, so 1 is looked up as NUM_INPUTS +
        // 1.
        return src ? INPUT_SourceName(tempstring, (unsigned)(src + NUM_INPUTS)) : "None";
    case ELEM_VTRIM:
        if (!src)
            return "None";
        tfp_snprintf(tempstring, sizeof(tempstring), "%s%d", "Trim", src);
        return tempstring;
    default:
        return "None";
    }
}

static const char* source_cb(guiObject_t* obj, int dir, void* data)
{
    struct elem* e = &Model.pagecfg2.elem[elem_of(data)];
    const unsigned kind = kind_of(ELEM_TYPE(e));
    int src = e->src;
    // Delete sits one step below None: down from 0 sets the mark, up from the mark returns to 0,
    // and further down changes nothing. With dir 0 the source stays as it is and only its name is
    // returned.
    if (dir < 0 && src == 0)
        src = SRC_DELETE;
    else if (dir > 0 && (src & 0x80))
        src = 0;
    else if (dir && !(src & 0x80))
        src = step_source(kind, src, dir);
    if (src != e->src) {
        // The mark is stored in the element itself, so it outlasts scrolling and rebuilding until
        // it is stepped away or the element is deleted. The press is enabled only while the mark
        // is set.
        e->src = (u8)src;
        GUI_TextSelectEnablePress((guiTextSelect_t*)obj, (src & 0x80) != 0);
    }
    return source_name(kind, e->src);
}

static void rebuild(void)
{
    // Must be read before the rebuild, which removes the objects it is measured from. A negative
    // offset keeps the last known position.
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
    PAGE_MainLayoutInit(-1);
}

// Removes the element: the slots after it move down one.
static void delete_press_cb(guiObject_t* obj, void* data)
{
    (void)obj;
    const int idx = elem_of(data);
    struct elem* elems = Model.pagecfg2.elem;
    if (!(elems[idx].src & 0x80))
        return;
    int last = idx;
    while (last + 1 < NUM_ELEMS && ELEM_USED(&elems[last + 1]))
        last++;
    // Deleting slot 1 of slots 0 to 3 moves 2 and 3 down to 1 and 2, then clears 3. For the last
    // used slot nothing moves and only the clearing is left.
    memmove(&elems[idx], &elems[idx + 1], (size_t)(last - idx) * sizeof(elems[0]));
    memset(&elems[last], 0, sizeof(elems[0]));
    rebuild();
}

static void toggle_press_cb(guiObject_t* obj, const void* data)
{
    // Noted before the icon selection opens, so that the next PAGE_MainLayoutInit can return to
    // this toggle's row.
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, obj);
    if (offset >= 0)
        current_selected = (u16)offset;
    TGLICO_Select(obj, data);
}

// "Box1", "Toggle2" ...: the kind's name and the element's number among
// the elements of its kind.
static const char* col1_text(guiObject_t* obj, const void* data)
{
    (void)obj;
    const int idx = elem_of(data);
    const unsigned kind = kind_of(ELEM_TYPE(&Model.pagecfg2.elem[idx]));
    int number = 0;
    // Counts the elements of this kind up to and including this slot. With a box, a toggle and a
    // box in slots 0 to 2, slot 2 reads "Box2". The order must match row_element, which numbers
    // the same way.
    for (int i = MAINPAGE_FindNextElem(kind, 0); i >= 0 && i <= idx; i = MAINPAGE_FindNextElem(kind, i + 1))
        number++;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s%d", group_name(kind), number);
    return tempstring;
}

// ---- quick pages --------------------------------------------------------------
static const char* quickpage_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    u8* slot = &Model.pagecfg2.quickpage[(intptr_t)data];
    const int first = PAGE_GetStartPage(), last = PAGE_GetNumPages() - 1;
    u8 changed;
    int page = GUI_TextSelectHelper(*slot, first, last, (s8)dir, 1, 1, &changed);
    if (changed) {
        // On past the pages this model's mixer mode cannot show; if none is
        // left in that direction the slot keeps its page.
        const int step = dir > 0 ? 1 : -1;
        // If the step lands on page 5 and 5 and 6 are not valid, going up stores 7. Running past
        // either end leaves the loop with a page out of range, which the next test refuses to
        // store.
        while (page >= first && page <= last && !PAGE_IsValid(page))
            page += step;
        if (page >= first && page <= last)
            *slot = (u8)page;
    }
    // Named from the slot, not from the page tried, so the text matches what is stored even when
    // the step was refused.
    const char* name = PAGE_GetName(*slot);
    return name ? name : "";
}

static const char* menu_label_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%s %d", "Menu", (int)(intptr_t)data + 1);
    return tempstring;
}

// Layouts are loaded from the model load page; until it lands the button
// opens the stand-in page, whose Exit returns to the menu.
// The load list in layout mode; leaving it rebuilds this page.
static void load_press_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    MODELPage_ShowLoadSave(LOAD_LAYOUT, PAGE_MainLayoutInit);
}

// ---- rows ---------------------------------------------------------------------
static int num_elements;

// Quick pages take two lines, label above value, and must agree with row_cb, which places the
// value one line_space lower. With 3 elements and 4 quick pages, rows 3 to 6 are double and row 7
// is the load button.
static int size_cb(int absrow, void* data)
{
    (void)data;
    return absrow >= num_elements && absrow < num_elements + NUM_QUICKPAGES ? 2 : 1;
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    const u8 h = Display.metrics.line_height;
    struct LabelDesc label = labelDesc;
    const struct LabelDesc* value = &Display.font[THEME_TEXTSEL];
    guiTextSelect_t* select = &gui->value[relrow];

    if (absrow < num_elements) {
        int number;
        // The slot number, not the row, goes to the callbacks, because rows are sorted by kind and
        // slots are not.
        const int idx = row_element(absrow, &number);
        if (idx < 0)
            return 0;
        void* const elem = (void*)(intptr_t)idx;
        const int toggle = ELEM_TYPE(&Model.pagecfg2.elem[idx]) == ELEM_TOGGLE;
        if (toggle)
            GUI_CreateButtonPlateText(&gui->col1[relrow].button, 0, (u16)y, TOGGLE_BUTTON_W, h,
                                      &Display.font[THEME_BUTTON], col1_text, 0xFFFF, toggle_press_cb, elem);
        else
            GUI_CreateLabelBox(&gui->col1[relrow].label, 0, (u16)y, COL1_W, h, &label, col1_text, nullptr, elem);
        GUI_CreateTextSelectPlate(select, VALUE_X, (u16)y, VALUE_W, h, value, delete_press_cb, source_cb, elem);
        // A row scrolled back in gets a new text select, so the press has to be enabled again for
        // an element already marked.
        GUI_TextSelectEnablePress(select, (Model.pagecfg2.elem[idx].src & 0x80) != 0);
        // The number of selectable objects in the row, which getobj_cb must be able to supply: a
        // toggle has its icon button as well as its value.
        return toggle ? 2 : 1;
    }
    if (absrow < num_elements + NUM_QUICKPAGES) {
        void* const slot = (void*)(intptr_t)(absrow - num_elements);
        GUI_CreateLabelBox(&gui->col1[relrow].label, 0, (u16)y, COL1_W, h, &label, menu_label_cb, nullptr, slot);
        GUI_CreateTextSelectPlate(select, 0, (u16)(y + Display.metrics.line_space), WIDE_W, h, value, nullptr,
                                  quickpage_cb, slot);
        return 1;
    }
    GUI_CreateButtonPlateText(&gui->col1[relrow].button, 0, (u16)y, WIDE_W, h, &Display.font[THEME_BUTTON],
                              nullptr, 0xFFFF, load_press_cb, "Load");
    return 1;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    // Objects are kept per visible row, while what a row contains depends on its absolute number.
    const int absrow = GUI_ScrollableCurrentRow(&gui->scrollable) + relrow;
    if (absrow >= num_elements + NUM_QUICKPAGES)
        return col == 0 || col == -1 ? &gui->col1[relrow].button.header : nullptr;
    int number;
    const int idx = absrow < num_elements ? row_element(absrow, &number) : -1;
    const int toggle = idx >= 0 && ELEM_TYPE(&Model.pagecfg2.elem[idx]) == ELEM_TOGGLE;
    if (toggle) {
        // Negative columns count from the end: in a toggle row -1 is the value and -2 the button,
        // elsewhere -1 is the only object.
        if (col == 0 || col == -2)
            return &gui->col1[relrow].button.header;
        if (col == 1 || col == -1)
            return &gui->value[relrow].header;
        return nullptr;
    }
    return col == 0 || col == -1 ? &gui->value[relrow].header : nullptr;
}

void PAGE_MainLayoutInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(PAGE_GetName(PAGEID_MAINCFG));
    PAGE_SetActionCB(PAGE_BackToMenuAction);
    // Has to be set before the scrollable is created, since row_cb, size_cb and getobj_cb all use
    // it to tell the kinds of row apart.
    num_elements = count_elements();
    const u8 top = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, top, GUI_SCREEN_WIDTH, (u16)(GUI_SCREEN_HEIGHT - top),
                         Display.metrics.line_space, (u8)(num_elements + NUM_QUICKPAGES + 1), row_cb, getobj_cb,
                         size_cb, nullptr);
    // Brings the remembered row back into view; without an object there, no selection is made
    // here.
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, current_selected);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_MainLayoutEvent(void) {}

void PAGE_MainLayoutExit(void)
{
    // Keeps the cursor position for the next visit; if the selected object is not in the list, the
    // earlier one stands.
    const int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    if (offset >= 0)
        current_selected = (u16)offset;
}
