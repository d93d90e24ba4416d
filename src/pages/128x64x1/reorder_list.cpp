// The reorder list: Up and Dn move the selected entry, "Copy To" copies it
// over the target entry, "+" and "-" insert and delete, and Save hands the
// list back to the caller, which rebuilds its screen.
#include "pages/128x64x1/reorder_list.h"

#include <cstring>

#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

static struct reorder_objs* const gui = &gui_objs.u.reorder;

// State of the one open list. PAGE_ShowReorderList fills it, the callbacks work on the caller's
// `list` in place, and close_list hands the result over. `selected` and `copyto` stay below
// `count`, and `count` stays between 1 and `max`.
static struct {
    void (*return_page)(u8* list);
    const char* (*text_cb)(u8 value);
    u8* list;
    u8 count;
    u8 selected;
    u8 max;
    u8 copyto;
} rl;

// Registered when the list opens and unregistered in close_list, so it must outlive both calls.
static buttonAction_t action;

static const char* entry_text(u8 idx, void* data)
{
    (void)data;
    // The list box has `max` rows from the start, so `text_cb` is also asked for the rows past
    // `count`, which hold 0.
    return idx < rl.max ? rl.text_cb(rl.list[idx]) : "";
}

static const char* copyto_cb(guiObject_t* obj, int dir, void* data)
{
    (void)obj;
    (void)dir;
    (void)data;
    return rl.text_cb(rl.list[rl.copyto]);
}

static void show_selection(void)
{
    GUI_ListBoxSelect(&gui->listbox, rl.selected);
    GUI_Redraw(&gui->listbox);
    GUI_Redraw(&gui->copyto);
}

// `a` and `b` must both be below `count`; up_cb and down_cb check the end of the list first.
static void swap_entries(int a, int b)
{
    const u8 t = rl.list[a];
    rl.list[a] = rl.list[b];
    rl.list[b] = t;
}

static void up_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    if (rl.selected == 0)
        return;
    swap_entries(rl.selected, rl.selected - 1);
    // The selection follows the moved entry, so pressing again carries it further.
    rl.selected--;
    show_selection();
}

static void down_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    if (rl.selected + 1 >= rl.count)
        return;
    swap_entries(rl.selected, rl.selected + 1);
    rl.selected++;
    show_selection();
}

static void copy_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // Without a separate target the copy would change nothing.
    if (rl.copyto == rl.selected)
        return;
    rl.list[rl.copyto] = rl.list[rl.selected];
    GUI_Redraw(&gui->listbox);
    GUI_Redraw(&gui->copyto);
}

static void insert_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    if (rl.count >= rl.max)
        return;
    // The ranges overlap, hence memmove. With 1 2 3 and entry 1 selected, the list becomes 1 255 2
    // 3; the selection then steps to 2, so it stays on the same entry.
    memmove(&rl.list[rl.selected + 1], &rl.list[rl.selected], rl.count - rl.selected);
    rl.list[rl.selected] = REORDER_NEW_ENTRY;
    rl.count++;
    rl.selected++;
    show_selection();
}

static void remove_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    // The last entry cannot be deleted, which keeps `count - 1` below from going negative.
    if (rl.count <= 1)
        return;
    memmove(&rl.list[rl.selected], &rl.list[rl.selected + 1], rl.count - rl.selected - 1);
    // The freed place goes back to 0, the value of an empty row. Deleting entry 1 of 1 2 3 leaves
    // 1 3 0.
    rl.list[rl.count - 1] = 0;
    rl.count--;
    // Deleting the last row leaves the indexes one past the end: with three entries and row 2
    // selected, `count` becomes 2 and the selection 1.
    if (rl.selected >= rl.count)
        rl.selected = (u8)(rl.count - 1);
    if (rl.copyto >= rl.count)
        rl.copyto = (u8)(rl.count - 1);
    show_selection();
}

// Takes the screen down before `return_page` builds its own, because both may use the same object
// storage. `result` is the edited list, or null when the user left with Exit.
static void close_list(u8* result)
{
    BUTTON_UnregisterCallback(&action);
    PAGE_RemoveAllObjects();
    if (rl.return_page)
        rl.return_page(result);
}

static void save_cb(guiObject_t* obj, const void* data)
{
    (void)obj;
    (void)data;
    close_list(rl.list);
}

static void listbox_select_cb(guiObject_t* obj, u16 selected, void* data)
{
    (void)obj;
    (void)data;
    // A row past `count` is empty and cannot be selected; the list box is put back on the old row.
    // A valid row also becomes the copy target.
    if (selected < rl.count) {
        rl.selected = (u8)selected;
        rl.copyto = (u8)selected;
        GUI_Redraw(&gui->copyto);
    } else {
        GUI_ListBoxSelect(&gui->listbox, rl.selected);
    }
}

// Returns 1 to consume the event and 0 to let the GUI have it, so Left and Right reach the list
// box unless the copy target is selected.
static unsigned reorder_buttons(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (GUI_GetSelected() == (guiObject_t*)&gui->copyto) {
        if (buttons & CHAN_ButtonMask(BUT_LEFT)) {
            if (rl.copyto + 1 < rl.count)
                rl.copyto++;
            GUI_Redraw(&gui->copyto);
            return 1;
        }
        if (buttons & CHAN_ButtonMask(BUT_RIGHT)) {
            if (rl.copyto > 0)
                rl.copyto--;
            GUI_Redraw(&gui->copyto);
            return 1;
        }
    }
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        close_list(nullptr);
        return 1;
    }
    return 0;
}

void PAGE_ShowReorderList(u8* list, u8 count, u8 selected, u8 max_allowed, const char* (*text_cb)(u8 value),
                          void (*return_page)(u8* list))
{
    // An empty list is opened with one entry, so there is something to select and `count - 1` is
    // valid.
    if (count == 0)
        count = 1;
    rl.return_page = return_page;
    rl.text_cb = text_cb;
    rl.list = list;
    rl.count = count;
    // With `max_allowed` 0 the room is just the present entries: 5 entries give `max` 5.
    rl.max = max_allowed < count ? count : max_allowed;
    rl.selected = selected < count ? selected : (u8)(count - 1);
    rl.copyto = rl.selected;
    PAGE_RemoveAllObjects();
    PAGE_SetModal(1);
    // Whatever the caller had in `list` is overwritten with the opening order. A `count` of 3 with
    // room for 5 gives 1 2 3 0 0.
    for (unsigned i = 0; i < rl.max; i++)
        list[i] = i < count ? (u8)(i + 1) : 0;

    const u16 h = Display.metrics.line_height;
    struct LabelDesc desc = labelDesc;
    desc.style = LABEL_CENTER;
    GUI_CreateButtonPlateText(&gui->up, 0, 0, 25, h, &desc, nullptr, 0, up_cb, "Up");
    GUI_CreateButtonPlateText(&gui->down, 27, 0, 25, h, &desc, nullptr, 0, down_cb, "Dn");
    GUI_CreateTextSelectPlate(&gui->copyto, 0, h, 55, h, &desc, nullptr, copyto_cb, nullptr);
    GUI_CreateButtonPlateText(&gui->copy, 0, (u16)(2 * h), 55, h, &desc, nullptr, 0, copy_cb, "Copy To");
    u16 save_y = (u16)(3 * h);
    if (max_allowed) {
        GUI_CreateButtonPlateText(&gui->insert, 0, (u16)(3 * h), 25, h, &desc, nullptr, 0, insert_cb, "+");
        GUI_CreateButtonPlateText(&gui->remove, 27, (u16)(3 * h), 25, h, &desc, nullptr, 0, remove_cb, "-");
        save_y = (u16)(4 * h);
    }
    GUI_CreateButtonPlateText(&gui->save, 12, save_y, 30, h, &desc, nullptr, 0, save_cb, "Save");
    GUI_CreateListBoxPlateText(&gui->listbox, 59, 0, 69, GUI_SCREEN_HEIGHT, rl.max, rl.selected, nullptr,
                               LISTBOX_KEY_RIGHTLEFT, entry_text, listbox_select_cb, nullptr, nullptr);
    // Focus stays on the buttons while Left and Right still move through the list box.
    GUI_SetSelectable((guiObject_t*)&gui->listbox, 0);
    PAGE_SetActionCB(nullptr);
    // Ahead of the list box's own keys: Left and Right step the copy target
    // while it is selected.
    BUTTON_RegisterCallback(&action, NAVIGATION_BUTTONS, BUTTON_PRESS | BUTTON_LONGPRESS | BUTTON_PRIORITY,
                            reorder_buttons, nullptr);
    GUI_SetSelected((guiObject_t*)&gui->up);
}
