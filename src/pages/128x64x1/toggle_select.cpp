// The toggle icon selection: for each position of a toggle element's
// switch, the icon it shows, picked from every icon of the strips.
#include "pages/128x64x1/toggle_select.h"

#include <cstdint>
#include <cstring>

#include "config/model.h"
#include "inputs.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// Lets the user pick an icon for each switch position of one toggle element. TGLICO_Select notes
// the element and a copy of its icons, then show builds the page for one position: the positions
// with their icons at the left, a scrollable grid of all icons at the right. A new position, a
// picked icon and a revert each end in show, which removes and rebuilds the whole page. Picks go
// into the model at once, so leaving needs no saving, and the copy serves Revert.
static struct toggle_select_page* const tp = &pagemem.u.toggle_select_page;
static struct toggleselect_obj* const gui = &gui_objs.u.toggleselect;
// The switch position being edited.
static s8 current_toggleicon;
// The header: the switch's name.
static char switch_name[INPUT_NAME_SIZE];

#define LIST_X 22
#define LIST_W 106
#define ROW_H 12
#define COL_W 12
#define SEPARATOR_X 20
#define POSITION_W 9
#define ICON_X 10

// Relies on tp->tglidx, which TGLICO_Select checks and sets before the page is shown.
static struct elem* edited(void) { return &Model.pagecfg2.elem[tp->tglidx]; }

// Positions of the edited switch; anything but a switch counts as two.
static int num_positions(void)
{
    const int n = INPUT_NumSwitchPos(edited()->src);
    // The upper limit keeps loops over the positions inside the label and icon arrays.
    return n < 2 ? 2 : n > TGLICO_POSITIONS ? TGLICO_POSITIONS : n;
}

static unsigned total_icons(void)
{
    unsigned n = 0;
    for (unsigned f = 0; f < NUM_TOGGLE_FILES; f++)
        n += TGLICO_Count(f);
    return n;
}

// The icon number of the n-th icon of all strips, or -1 past the last.
static int icon_at(unsigned n)
{
    for (unsigned f = 0; f < NUM_TOGGLE_FILES; f++) {
        const unsigned count = TGLICO_Count(f);
        // With strips of 10 and 5 icons, n = 12 passes the first strip, leaving 2, and gives (1 <<
        // 6) | 2 = 66. The subtraction cannot go below zero, as n is at least count there.
        if (n < count)
            return (int)((f << 6) | n);
        n -= count;
    }
    return -1;
}

// Where icon number `icon` stands among all icons, or -1.
static int index_of(unsigned icon)
{
    unsigned before = 0;
    for (unsigned f = 0; f < NUM_TOGGLE_FILES; f++) {
        const unsigned count = TGLICO_Count(f);
        // The inverse of icon_at: with strips of 10 and 5 icons, number 66 is icon 2 of strip 1
        // and stands at 10 + 2 = 12. A stored number past the end of its strip has no place in the
        // grid and gives -1.
        if (TGLICO_FILE(icon) == f)
            return TGLICO_ICON(icon) < count ? (int)(before + TGLICO_ICON(icon)) : -1;
        before += count;
    }
    return -1;
}

static void show(int position);

static void icon_press_cb(guiObject_t* obj, s8 press_type, const void* data)
{
    (void)obj;
    // Only this press type picks an icon; the callback ignores the others.
    if (press_type != -1)
        return;
    // The number fits a byte: the highest, icon 63 of strip 3, is 255.
    edited()->extra[current_toggleicon] = (u8)(intptr_t)data;
    // Rebuilding removes the image that was pressed, so nothing may use obj after this.
    show(current_toggleicon);
}

static void revert_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // Restores the icons of all positions as they were when the page was opened, not only the one
    // being edited.
    memcpy(edited()->extra, tp->tglicons, sizeof(tp->tglicons));
    show(current_toggleicon);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    // Keeps the index into symbolicon below within the array.
    if (relrow < 0 || relrow >= TGLICO_LIST_ROWS)
        return 0;
    int made = 0;
    for (int col = 0; col < NUM_COLS; col++) {
        const int icon = icon_at((unsigned)(absrow * NUM_COLS + col));
        // Icons are numbered without gaps across the strips, so the first missing one ends the
        // last row.
        if (icon < 0)
            break;
        const struct ImageMap map = TGLICO_GetImage(icon);
        GUI_CreateImageOffset(&gui->symbolicon[relrow * NUM_COLS + col], (u16)(LIST_X + COL_W * col), (u16)(y + 1),
                              map.width, map.height, map.x_off, map.y_off, map.file, icon_press_cb,
                              (const void*)(intptr_t)icon);
        made++;
    }
    // The last row may be short, so the real number of images is returned and not NUM_COLS.
    return made;
}

static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if (relrow < 0 || relrow >= TGLICO_LIST_ROWS)
        return nullptr;
    if (col < 0)
        col += NUM_COLS;
    if (col < 0 || col >= NUM_COLS)
        return nullptr;
    guiImage_t* img = &gui->symbolicon[relrow * NUM_COLS + col];
    // Slots that a short last row left unfilled are not in use and must not be selected.
    return (img->header.flags & OBJ_USED) ? &img->header : nullptr;
}

static void move_selection(int forward)
{
    guiObject_t* obj = GUI_GetSelected();
    guiObject_t* next = forward ? GUI_GetNextSelectable(obj) : GUI_GetPrevSelectable(obj);
    if (next)
        GUI_SetSelected(next);
}

static unsigned select_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    const int positions = num_positions();
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        PAGE_MainLayoutInit(-1);
    } else if (buttons & CHAN_ButtonMask(BUT_UP)) {
        // Adding positions before subtracting keeps the remainder from going negative: from 0 of 3
        // positions, (0 + 3 - 1) % 3 = 2.
        show((current_toggleicon + positions - 1) % positions);
    } else if (buttons & CHAN_ButtonMask(BUT_DOWN)) {
        show((current_toggleicon + 1) % positions);
    } else if (buttons & CHAN_ButtonMask(BUT_LEFT)) {
        move_selection(0);
    } else if (buttons & CHAN_ButtonMask(BUT_RIGHT)) {
        move_selection(1);
    } else {
        // Other keys are passed on as not handled, which leaves Enter to the selected icon or
        // button.
        return 0;
    }
    return 1;
}

static void show(int position)
{
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(select_action);
    PAGE_SetModal(0);
    // Stored before any widget is made, since the press callbacks write to this position.
    current_toggleicon = (s8)position;
    struct elem* e = edited();

    INPUT_SourceNameAbbrevSwitch(switch_name, e->src);
    PAGE_ShowHeader(switch_name);
    const u8 top = Display.metrics.header_height;
    GUI_CreateButtonPlateText(&gui->revert, 78, 0, 50, Display.metrics.header_widget_height,
                              &Display.font[THEME_BUTTON], nullptr, 0xFFFF, revert_cb, "Revert");
    struct LabelDesc line = labelDesc;
    line.style = LABEL_FILL;
    GUI_CreateRect(&gui->separator, SEPARATOR_X, top, 1, (u16)(GUI_SCREEN_HEIGHT - top), &line);

    static const char* const position_names[TGLICO_POSITIONS] = {"0:", "1:", "2:"};
    for (int k = 0; k < num_positions(); k++) {
        // The positions are 13 pixels apart: top + 5, top + 18 and top + 31.
        const u16 y = (u16)(top + 5 + 13 * k);
        struct LabelDesc desc = labelDesc;
        desc.style = k == position ? LABEL_INVERTED : LABEL_LEFT;
        GUI_CreateLabelBox(&gui->togglelabel[k], 0, y, POSITION_W, TGLICO_HEIGHT, &desc, nullptr, nullptr,
                           position_names[k]);
        // An entry of 0 leaves the position with its label only.
        if (e->extra[k]) {
            const struct ImageMap map = TGLICO_GetImage(e->extra[k]);
            GUI_CreateImageOffset(&gui->toggleicon[k], ICON_X, y, TGLICO_WIDTH, TGLICO_HEIGHT, map.x_off, map.y_off,
                                  map.file, nullptr, nullptr);
        }
    }

    // As many whole rows as fit, and never more than there are objects for.
    int rows = (GUI_SCREEN_HEIGHT - top - 2) / ROW_H;
    if (rows > TGLICO_LIST_ROWS)
        rows = TGLICO_LIST_ROWS;
    const unsigned icons = total_icons();
    // Rounds up, so a partly filled last row is counted too.
    const int list_rows = (int)((icons + NUM_COLS - 1) / NUM_COLS);
    GUI_CreateScrollable(&gui->scrollable, LIST_X, (u16)(top + 2), LIST_W, (u16)(rows * ROW_H), ROW_H,
                         (u8)(list_rows > 255 ? 255 : list_rows), row_cb, getobj_cb, nullptr, nullptr);

    // The icon this position shows now is selected, in view.
    const int at = index_of(e->extra[position]);
    const int row = at < 0 ? 0 : at / NUM_COLS;
    // A row offset carries the row above its low eight bits: row 3 is passed as 768.
    GUI_ShowScrollableRowOffset(&gui->scrollable, row << 8);
    // The list need not have put the wanted row at the top, so the slot is counted from the row
    // that is there now. With row 5 wanted and row 3 on top, the icon is two rows down, at 2 *
    // NUM_COLS plus its column.
    const int rel = at < 0 ? 0 : (row - GUI_ScrollableCurrentRow(&gui->scrollable)) * NUM_COLS + at % NUM_COLS;
    guiObject_t* sel = getobj_cb(rel / NUM_COLS, rel % NUM_COLS, nullptr);
    if (sel)
        GUI_SetSelected(sel);
}

void TGLICO_Select(guiObject_t* obj, const void* data)
{
    (void)obj;
    const int idx = (int)(intptr_t)data;
    // An element without a source has no switch whose positions could be given icons.
    if (idx < 0 || idx >= NUM_ELEMS || MIXER_SRC(Model.pagecfg2.elem[idx].src) == 0)
        return;
    tp->tglidx = (u8)idx;
    // Copied once per opening, before any pick; show does not renew it, so Revert still works
    // after changing positions.
    memcpy(tp->tglicons, Model.pagecfg2.elem[idx].extra, sizeof(tp->tglicons));
    show(0);
}
