// Drives the GUI with arbitrary sequences of object creation, hiding,
// removal, selection, navigation events, touches and refreshes, so that a
// dangling selection or touch, a broken list or a write past the LCD
// shows up under the sanitizers.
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
};
static Slot slots[NUM_SLOTS];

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
        case 3: if (used) GUI_SetSelected(obj); break;
        case 4: if (used) GUI_SetSelectable(obj, p[0] & 1); break;
        case 5: {
            static const unsigned flags[] = {BUTTON_PRESS, BUTTON_RELEASE, BUTTON_LONGPRESS,
                                             BUTTON_RELEASE | BUTTON_HAD_LONGPRESS};
            const unsigned button = BUT_LEFT + p[0] % 6;
            button_action.callback(CHAN_ButtonMask(button), flags[p[1] % 4], button_action.data);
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
