// Drives the GUI with arbitrary sequences of object creation, hiding,
// removal, selection, navigation events, touches and refreshes, so that a
// dangling selection or touch, a broken list or a write past the LCD
// shows up under the sanitizers. One slot holds a list box and one a
// scrollable area whose rows come and go as the navigation pages them.
#include <cstdint>
#include <cstring>

#include "gui/gui.h"

#define NUM_SLOTS 8

// Each slot holds one object of the kind its number gives.
union Slot {
    guiObject_t header;
    guiLabel_t label;
    guiButton_t button;
    guiRect_t rect;
    guiTextSelect_t textsel;
    guiListbox_t listbox;
    guiScrollable_t scrollable;
};
static Slot slots[NUM_SLOTS];
#define LISTBOX_SLOT 4
#define SCROLLABLE_SLOT 5

static const char* value_cb(guiObject_t*, int dir, void* data)
{
    int* v = (int*)data;
    *v = GUI_TextSelectHelper(*v, -100, 100, (s8)dir, 1, 10, nullptr);
    return "v";
}
static void select_cb(guiObject_t*, void*) {}
static void press_cb(guiObject_t*, s8, const void*) {}
static void button_cb(guiObject_t* obj, const void*)
{
    // A button that removes itself, as a dialog's buttons do.
    GUI_RemoveObj(obj);
}

static int values[NUM_SLOTS];

static const char* entry_cb(u8 idx, void*) { return idx & 1 ? "odd entry" : "even"; }
static void listbox_cb(guiObject_t*, u16, void*) {}

// The scrollable area's rows, one record set per visible row as a page
// keeps them; the row's shape comes from the input.
static guiLabel_t row_labels[SCROLLABLE_MAX_ROWS];
static guiTextSelect_t row_selects[SCROLLABLE_MAX_ROWS];
static int row_values[SCROLLABLE_MAX_ROWS];
static u8 row_shape;

static int row_cb(int absrow, int relrow, int y, void*)
{
    struct LabelDesc desc = {};
    desc.font_color = 0xFFFF;
    const u8 shape = (u8)(row_shape >> (absrow % 4));
    GUI_CreateLabelBox(&row_labels[relrow], 0, (u16)y, 50, 9, &desc, nullptr, shape & 1 ? press_cb : nullptr,
                       "row");
    if (shape & 2)
        GUI_CreateTextSelectPlate(&row_selects[relrow], 60, (u16)y, 50, 9, &desc, nullptr, value_cb,
                                  &row_values[relrow]);
    // The count reported is deliberately loose: the area must not trust it.
    return (int)(shape & 3) + (absrow & 1);
}

static guiObject_t* getobj_cb(int relrow, int col, void*)
{
    if (relrow < 0 || relrow >= SCROLLABLE_MAX_ROWS)
        __builtin_trap();  // the area asked for a row it never showed
    switch (col) {
    case 0: return &row_labels[relrow].header;
    case -1:
    case 1: return &row_selects[relrow].header;
    case -2: return &row_labels[relrow].header;
    default: return nullptr;
    }
}

static int size_cb(int absrow, void*) { return 1 + ((row_shape + absrow) % 3); }

static void create(unsigned i, const uint8_t* p)
{
    Slot* s = &slots[i];
    if (s->header.flags & OBJ_USED)
        GUI_RemoveObj(&s->header);
    memset(s, 0, sizeof(*s));
    struct LabelDesc desc = {};
    desc.style = (enum LabelType)(p[4] % 12);
    desc.fill_color = p[5] & 1 ? 0xFFFF : 0;
    desc.outline_color = p[5] & 2 ? 0xFFFF : 0;
    desc.font_color = 0xFFFF;
    const u16 x = p[0], y = p[1], w = p[2], h = p[3];
    if (i == LISTBOX_SLOT) {
        const enum ListBoxNavigateKeyType keys = p[5] & 8 ? LISTBOX_KEY_RIGHTLEFT : LISTBOX_KEY_UPDOWN;
        GUI_CreateListBoxPlateText(&s->listbox, x, y, w, h, p[3], (s16)(p[4] - 20), p[5] & 16 ? &desc : nullptr,
                                   keys, entry_cb, listbox_cb, p[5] & 32 ? listbox_cb : nullptr, nullptr);
        return;
    }
    if (i == SCROLLABLE_SLOT) {
        row_shape = p[4];
        GUI_CreateScrollable(&s->scrollable, x, y, w, h, (u8)(p[5] >> 4), p[3], row_cb, getobj_cb,
                             p[5] & 8 ? size_cb : nullptr, nullptr);
        return;
    }
    switch (i % 4) {
    case 0: GUI_CreateLabelBox(&s->label, x, y, w, h, &desc, nullptr, p[5] & 4 ? press_cb : nullptr, "label"); break;
    case 1: GUI_CreateButton(&s->button, x, y, BUTTON_PLATE, nullptr, 0xFFFF, button_cb, "btn"); break;
    case 2: GUI_CreateRect(&s->rect, x, y, w, h, &desc); break;
    case 3:
        GUI_CreateTextSelectPlate(&s->textsel, x, y, w, h, &desc, p[5] & 4 ? select_cb : nullptr, value_cb,
                                  &values[i]);
        break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GUI_RemoveAllObjects();
    objTOUCHED = nullptr;
    memset(slots, 0, sizeof(slots));
    GUI_HandleButtons(1);
    for (size_t at = 0; at + 7 <= size; at += 7) {
        const uint8_t* p = data + at + 1;
        const unsigned slot = p[5] % NUM_SLOTS;
        guiObject_t* obj = &slots[slot].header;
        const bool used = (obj->flags & OBJ_USED) != 0;
        switch (data[at] % 9) {
        case 0: create(slot, p); break;
        case 1: if (used) GUI_RemoveObj(obj); break;
        case 2: if (used) GUI_SetHidden(obj, p[0] & 1); break;
        case 3:
            if (used && slot == SCROLLABLE_SLOT)
                GUI_SetSelected(GUI_ShowScrollableRowOffset(&slots[slot].scrollable, p[0] << 8 | p[1]));
            else if (used)
                GUI_SetSelected(obj);
            break;
        case 4: if (used) GUI_SetSelectable(obj, p[0] & 1); break;
        case 5: {
            static const unsigned flags[] = {BUTTON_PRESS, BUTTON_RELEASE, BUTTON_LONGPRESS,
                                             BUTTON_RELEASE | BUTTON_HAD_LONGPRESS};
            const unsigned button = BUT_LEFT + p[0] % 6;
            const unsigned f = flags[p[1] % 4];
            // A list box sees its keys ahead of the GUI, as the button scan
            // would hand them out.
            buttonAction_t* lb = &slots[LISTBOX_SLOT].listbox.action;
            if ((slots[LISTBOX_SLOT].header.flags & OBJ_USED) && (lb->flags & f) &&
                (lb->button & CHAN_ButtonMask(button)) && lb->callback(CHAN_ButtonMask(button), f, lb->data))
                break;
            button_action.callback(CHAN_ButtonMask(button), f, button_action.data);
            break;
        }
        case 6: {
            struct touch t = {p[0], p[1], 0, 0};
            GUI_CheckTouch(&t, p[2] & 1);
            break;
        }
        case 7: GUI_TouchRelease(); break;
        case 8: if (p[0] & 1) GUI_DrawScreen(); else GUI_RefreshScreen(); break;
        }
    }
    GUI_RefreshScreen();
    GUI_HandleButtons(0);
    GUI_RemoveAllObjects();
    return 0;
}
