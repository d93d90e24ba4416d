// The page framework: the page table, page changes, the routing of the
// navigation buttons to the current page, quick pages and the header.
#include "pages/128x64x1/pages.h"

#include <cstring>

#include "buttons.h"
#include "config/display.h"
#include "config/model.h"
#include "gui/gui.h"
#include "pages/128x64x1/page_storage.h"
#include "protocol/protocol.h"

// The page table, one row per PageID from the page list.
#define PAGE_FNS_INIT_ONLY(stem) PAGE_##stem##Init, nullptr, nullptr
#define PAGE_FNS_WITH_EVENT(stem) PAGE_##stem##Init, PAGE_##stem##Event, nullptr
#define PAGE_FNS_WITH_EXIT(stem) PAGE_##stem##Init, nullptr, PAGE_##stem##Exit
#define PAGE_FNS_WITH_EVENT_EXIT(stem) PAGE_##stem##Init, PAGE_##stem##Event, PAGE_##stem##Exit
#define PAGE_ROW(value, id, name, stem, functions, ...) {PAGE_FNS_##functions(stem), name},
static const struct page pages[PAGEID_LAST] = {PAGE_LIST(PAGE_ROW)};
#undef PAGE_ROW

// The mixer mode whose models may show each page as a quick page.
#define NEVER_QUICK 0xFF
#define PAGE_QUICK_MODE(value, id, name, stem, functions, mode, ...) (u8)(mode),
static const u8 quick_modes[PAGEID_LAST] = {PAGE_LIST(PAGE_QUICK_MODE)};
#undef PAGE_QUICK_MODE

struct gui_objs gui_objs;
struct pagemem pagemem;
struct LabelDesc labelDesc;

static u8 cur_page;
static u8 modal;
static u8 quick_page_enabled;
static PageActionCB ActionCB;
// The framework's registration (the GUI core's is called button_action).
static buttonAction_t page_action;
static guiLabel_t headerLabel;
static int (*telemetry_state)(void) = PROTOCOL_GetTelemetryState;

static unsigned route_buttons(u32 buttons, unsigned flags, void* data)
{
    // An open dialog gets the buttons through the GUI.
    if (GUI_IsModal())
        return 0;
    if (quick_page_enabled && PAGE_QuickPage(buttons, flags, data))
        return 1;
    return ActionCB ? ActionCB(buttons, flags, data) : 0;
}

void PAGE_Init(void)
{
    cur_page = PAGEID_MAIN;
    modal = 0;
    GUI_RemoveAllObjects();
    ActionCB = nullptr;
    PAGE_MenuReset();
    // With priority, so the page sees each event before the GUI's own
    // handler, which start-up registered earlier.
    BUTTON_RegisterCallback(&page_action, NAVIGATION_BUTTONS,
                            BUTTON_PRESS | BUTTON_RELEASE | BUTTON_LONGPRESS | BUTTON_PRIORITY, route_buttons,
                            nullptr);
    // Set before the first page, which may already use it.
    labelDesc.font = Display.font[THEME_DEFAULT].font;
    labelDesc.font_color = 0xFFFF;
    labelDesc.fill_color = 0xFFFF;
    labelDesc.outline_color = 0xFFFF;
    labelDesc.style = LABEL_LEFT;
    PAGE_ChangeByID(PAGEID_SPLASH, 0);
}

void PAGE_Release(void)
{
    BUTTON_UnregisterCallback(&page_action);
    ActionCB = nullptr;
    modal = 0;
    GUI_RemoveAllObjects();
    memset(&gui_objs, 0, sizeof(gui_objs));
}

void PAGE_Event(void)
{
    if (pages[cur_page].event)
        pages[cur_page].event();
}

void PAGE_Exit(void)
{
    if (pages[cur_page].exit)
        pages[cur_page].exit();
}

void PAGE_ChangeByID(enum PageID id, s8 menuPage)
{
    if (modal || GUI_IsModal())
        return;
    if ((unsigned)id >= PAGEID_LAST)
        return;
    PAGE_Exit();
    cur_page = id;
    // A long press that caused the change must not go on repeating here.
    BUTTON_InterruptLongPress();
    // Quick pages stay enabled on pages stepped to from the main page and
    // end when the menu shows.
    if (pages[id].init == PAGE_MainInit)
        quick_page_enabled = 1;
    else if (pages[id].init == PAGE_MenuInit)
        quick_page_enabled = 0;
    PAGE_RemoveAllObjects();
    pages[id].init(menuPage);
}

enum PageID PAGE_GetID(void) { return (enum PageID)cur_page; }

u8 PAGE_SetModal(u8 value)
{
    u8 old = modal;
    modal = value;
    return old;
}

u8 PAGE_GetModal(void) { return modal; }

void PAGE_SetActionCB(PageActionCB callback) { ActionCB = callback; }

void PAGE_RemoveAllObjects(void)
{
    if (!GUI_IsEmpty()) {
        GUI_RemoveAllObjects();
        BUTTON_InterruptLongPress();
    }
    // Every page's init relies on finding its objects zeroed.
    memset(&gui_objs, 0, sizeof(gui_objs));
}

void PAGE_ShowHeaderWithHeight(const char* title, u8 font, u8 width, u8 height)
{
    struct LabelDesc desc = {font, 0xFFFF, 0, 1, LABEL_UNDERLINE};
    GUI_CreateLabelBox(&headerLabel, 0, 0, width, height, &desc, nullptr, nullptr, title);
}

void PAGE_ShowHeader(const char* title)
{
    PAGE_ShowHeaderWithHeight(title, Display.font[THEME_DEFAULT].font, GUI_SCREEN_WIDTH,
                              Display.metrics.line_height);
}

void PAGE_ShowHeader_ExitOnly(const char* title, void (*callback)(guiObject_t*, const void*))
{
    (void)title;
    (void)callback;
}

void PAGE_ShowHeader_SetLabel(const char* (*label_cb)(guiObject_t*, const void*), void* data)
{
    (void)label_cb;
    (void)data;
}

void PAGE_RemoveHeader(void) {}

unsigned PAGE_QuickPage(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & BUTTON_LONGPRESS))
        return 0;
    if (buttons & CHAN_ButtonMask(BUT_UP)) {
        PAGE_ChangeQuick(1);
        return 1;
    }
    if (buttons & CHAN_ButtonMask(BUT_DOWN)) {
        PAGE_ChangeQuick(-1);
        return 1;
    }
    return 0;
}

// A slot below 2 holds neither a page nor anything but the main page or
// the menu, so it counts as empty.
static int quick_slot_used(int slot) { return Model.pagecfg2.quickpage[slot] >= 2; }

void PAGE_ChangeQuick(int dir)
{
    // Position 0 is the main page, 1..4 the slots.
    int pos = 0;
    for (int slot = 0; slot < NUM_QUICKPAGES; slot++) {
        if (quick_slot_used(slot) && Model.pagecfg2.quickpage[slot] == cur_page) {
            pos = slot + 1;
            break;
        }
    }
    const int positions = NUM_QUICKPAGES + 1;
    do {
        pos = (pos + (dir > 0 ? 1 : positions - 1)) % positions;
    } while (pos != 0 && !quick_slot_used(pos - 1));
    if (pos == 0)
        PAGE_ChangeByID(PAGEID_MAIN, 0);
    else
        PAGE_ChangeByID((enum PageID)Model.pagecfg2.quickpage[pos - 1], 0);
}

int PAGE_GetStartPage(void) { return 1; }

int PAGE_IsValid(int page)
{
    if (page < 0 || page >= PAGEID_LAST)
        return 0;
    const u8 mode = quick_modes[page];
    return mode == MIXER_ALL || mode == Model.mixer_mode;
}

void PAGE_SetTelemetryStateSource(int (*state)(void))
{
    telemetry_state = state ? state : PROTOCOL_GetTelemetryState;
}

u8 PAGE_TelemStateCheck(char* str, int length)
{
    switch (telemetry_state()) {
    case PROTO_TELEM_UNSUPPORTED:
        tfp_snprintf(str, length, "%s%s%s", "Telemetry", "\n", "is not supported");
        return 0;
    case PROTO_TELEM_OFF:
        tfp_snprintf(str, length, "%s%s%s", "Telemetry", "\n", "is turned off");
        return 0;
    default:
        return 1;
    }
}

unsigned PAGE_BackToMenuAction(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    if (!(flags & (BUTTON_PRESS | BUTTON_LONGPRESS)))
        return 1;
    if (buttons & CHAN_ButtonMask(BUT_EXIT)) {
        PAGE_ChangeByID(PAGEID_MENU, -1);
        return 1;
    }
    return 0;
}
