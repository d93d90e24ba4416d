// The menu page: the main menu and its two sub-menus. The rows are the
// menu places of the page list, filtered by level, sub-menu and the
// model's mixer mode.
#include <array>
#include <cstdint>
#include <cstring>

#include "config/display.h"
#include "config/model.h"
#include "misc.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

enum MenuItemType {
    MENUTYPE_MAINMENU = 0,
    MENUTYPE_SUBMENU = 1,
};
enum {
    SUBMENU_MODEL = 0,
    SUBMENU_TX = 1,
    NUM_SUBMENUS = 2,
};
#define POS_NONE 255  // opens the page with -1

struct menu_pages {
    enum PageID id;
    const char* name;  // null: the page's own name
    u8 menu_depth;
    // Sub-menu of a sub-menu row; for a main-menu row the sub-menu it
    // opens, or whose number it leaves behind.
    u8 menu_num;
    enum MixerMode mixer_mode;
    u8 pagepos;   // the opened page's init argument, as s8
    u8 position;  // place among the rows of its menu, from 1
};

// The page list's menu column: MENU(MAIN or SUB, MODEL or TX, ...).
#define MENU(level, submenu, position, mode, pagepos) {MENUTYPE_##level##MENU, SUBMENU_##submenu, mode, pagepos, position}, 1
#define NO_MENU {}, 0

struct menu_place {
    u8 menu_depth;
    u8 menu_num;
    enum MixerMode mixer_mode;
    u8 pagepos;
    u8 position;
};
struct page_menu_row {
    enum PageID id;
    struct menu_place place;
    u8 in_menu;
};
#define PAGE_MENU_ROW(value, id, name, stem, functions, mode, menu) {PAGEID_##id, menu},
static constexpr struct page_menu_row page_rows[] = {PAGE_LIST(PAGE_MENU_ROW)};
#undef PAGE_MENU_ROW

// The main menu's first two rows open the sub-menus themselves; their
// argument is the menu level to show (sub-menu number * 16 + level).
static constexpr const char* submenu_names[NUM_SUBMENUS] = {"Model menu", "Transmitter menu"};
static constexpr struct menu_pages submenu_rows[NUM_SUBMENUS] = {
    {PAGEID_MENU, submenu_names[SUBMENU_MODEL], MENUTYPE_MAINMENU, SUBMENU_MODEL, MIXER_ALL, 1, 1},
    {PAGEID_MENU, submenu_names[SUBMENU_TX], MENUTYPE_MAINMENU, SUBMENU_TX, MIXER_ALL, 17, 2},
};

static constexpr int count_menu_rows()
{
    int n = NUM_SUBMENUS;
    for (const auto& row : page_rows)
        n += row.in_menu;
    return n;
}
#define NUM_MENU_ROWS count_menu_rows()

static constexpr bool menu_row_before(const struct menu_pages& a, const struct menu_pages& b)
{
    if (a.menu_depth != b.menu_depth)
        return a.menu_depth < b.menu_depth;
    // Main-menu rows are one menu, whichever sub-menu number they carry.
    if (a.menu_depth == MENUTYPE_SUBMENU && a.menu_num != b.menu_num)
        return a.menu_num < b.menu_num;
    return a.position < b.position;
}

// The sub-menu rows and every page row of the list that has a menu place,
// in menu order.
static constexpr std::array<struct menu_pages, NUM_MENU_ROWS> make_menu_rows()
{
    std::array<struct menu_pages, NUM_MENU_ROWS> rows{};
    int n = 0;
    for (const auto& row : submenu_rows)
        rows[n++] = row;
    for (const auto& row : page_rows) {
        if (!row.in_menu)
            continue;
        const struct menu_place& p = row.place;
        rows[n++] = {row.id, nullptr, p.menu_depth, p.menu_num, p.mixer_mode, p.pagepos, p.position};
    }
    // Insertion sort: stable, and the table is small.
    for (int i = 1; i < n; i++)
        for (int k = i; k > 0 && menu_row_before(rows[k], rows[k - 1]); k--) {
            const struct menu_pages t = rows[k];
            rows[k] = rows[k - 1];
            rows[k - 1] = t;
        }
    return rows;
}
static constexpr std::array<struct menu_pages, NUM_MENU_ROWS> menus = make_menu_rows();

// Two rows at one place of a menu would make the order depend on the list.
static constexpr bool menu_places_unique()
{
    for (int i = 1; i < NUM_MENU_ROWS; i++)
        if (!menu_row_before(menus[i - 1], menus[i]))
            return false;
    return true;
}
static_assert(menu_places_unique(), "two menu rows share a place");

// Low nibble: the level last shown (MenuItemType); high nibble: the
// sub-menu. Pages returning with -1 come back to this level.
static u8 menu_type_flag;
// Remembered row offsets of the main, model and transmitter menus.
static u16 current_selected[1 + NUM_SUBMENUS];

static struct menu_page* const mp = &pagemem.u.menu_page;
static struct menu_objs* const gui = &gui_objs.u.menu;

static u8 menu_depth(void) { return menu_type_flag & 0x0F; }
static u8 menu_num(void) { return menu_type_flag >> 4; }

static int row_visible(const struct menu_pages* row)
{
    if (row->menu_depth != menu_depth())
        return 0;
    if (row->mixer_mode != MIXER_ALL && row->mixer_mode != Model.mixer_mode)
        return 0;
    return menu_depth() == MENUTYPE_MAINMENU || row->menu_num == menu_num();
}

// The n-th visible row (from 0), or null.
static const struct menu_pages* visible_row(int n)
{
    for (int i = 0; i < NUM_MENU_ROWS; i++)
        if (row_visible(&menus[i]) && n-- == 0)
            return &menus[i];
    return nullptr;
}

static int count_visible_rows(void)
{
    int count = 0;
    for (int i = 0; i < NUM_MENU_ROWS; i++)
        count += row_visible(&menus[i]);
    return count;
}

// The row is the name label's data; its text comes from the row.
static const char* name_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    const struct menu_pages* row = (const struct menu_pages*)data;
    return row->name ? row->name : PAGE_GetName(row->id);
}

static const char* index_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    tfp_snprintf(tempstring, sizeof(tempstring), "%d.", (int)(intptr_t)data + 1);
    return tempstring;
}

static void row_press_cb(guiObject_t* obj, s8 press_type, const void* data)
{
    (void)obj;
    // Acts on the release of Enter, once the press has been seen.
    if (press_type != -1)
        return;
    const struct menu_pages* row = (const struct menu_pages*)data;
    menu_type_flag = (u8)((row->menu_num << 4) | row->menu_depth);
    PAGE_ChangeByID(row->id, (s8)row->pagepos);
}

static int row_cb(int absrow, int relrow, int y, void* data)
{
    (void)data;
    const struct menu_pages* row = visible_row(absrow);
    if (!row || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return 0;
    struct LabelDesc index_desc = labelDesc;
    index_desc.font = Display.font[THEME_DEFAULT].font;
    GUI_CreateLabelBox(&gui->idx[relrow], 0, (u16)y, 16, Display.metrics.line_height, &index_desc, index_cb,
                       nullptr, (const void*)(intptr_t)absrow);
    struct LabelDesc name_desc = labelDesc;
    name_desc.style = LABEL_LEFTCENTER;
    GUI_CreateLabelBox(&gui->name[relrow], 17, (u16)y, 0, Display.metrics.line_height, &name_desc, name_cb,
                       row_press_cb, row);
    return 1;
}

// The name label is a row's only selectable object.
static guiObject_t* getobj_cb(int relrow, int col, void* data)
{
    (void)data;
    if ((col != 0 && col != -1) || relrow < 0 || relrow >= PAGE_LIST_ROWS)
        return nullptr;
    return (guiObject_t*)&gui->name[relrow];
}

static unsigned menu_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        if (menu_depth() == MENUTYPE_SUBMENU)
            PAGE_ChangeByID(PAGEID_MENU, (s8)(menu_type_flag & 0xF0));
        else
            PAGE_ChangeByID(PAGEID_MAIN, 0);
        return 1;
    }
    return 0;
}

void PAGE_MenuInit(int page)
{
    PAGE_SetModal(0);
    PAGE_SetActionCB(menu_action);
    PAGE_RemoveAllObjects();
    if (page != -1)
        menu_type_flag = (u8)page;
    // A level or sub-menu no row leads to reads as the main menu.
    if (menu_depth() > MENUTYPE_SUBMENU || (menu_depth() == MENUTYPE_SUBMENU && menu_num() >= NUM_SUBMENUS))
        menu_type_flag = 0;

    if (menu_depth() == MENUTYPE_MAINMENU) {
        PAGE_ShowHeader("Main menu");
        mp->current_selected = &current_selected[0];
    } else {
        PAGE_ShowHeader(submenu_names[menu_num()]);
        mp->current_selected = &current_selected[menu_num() + 1];
    }

    int rows = count_visible_rows();
    // A position remembered under the other mixer mode may lie past the
    // end of this one's rows.
    u16 offset = *mp->current_selected;
    if ((offset >> 8) + (offset & 0xFF) >= rows)
        offset = 0;
    u8 header = Display.metrics.header_height;
    GUI_CreateScrollable(&gui->scrollable, 0, header, GUI_SCREEN_WIDTH, GUI_SCREEN_HEIGHT - header,
                         Display.metrics.line_space, (u8)rows, row_cb, getobj_cb, nullptr, nullptr);
    guiObject_t* obj = GUI_ShowScrollableRowOffset(&gui->scrollable, offset);
    if (obj)
        GUI_SetSelected(obj);
}

void PAGE_MenuExit(void)
{
    int offset = GUI_ScrollableGetObjRowOffset(&gui->scrollable, GUI_GetSelected());
    // Nothing selected leaves the position remembered before.
    if (offset >= 0)
        *mp->current_selected = (u16)offset;
}

void PAGE_MenuReset(void)
{
    menu_type_flag = 0;
    memset(current_selected, 0, sizeof(current_selected));
}
