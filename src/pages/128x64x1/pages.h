#pragma once
// The page system as the rest of the firmware sees it.
#include "gui/gui.h"
#include "gui/scrollable.h"
#include "pages/128x64x1/page_ids.h"
#include "pages/128x64x1/system_dialogs.h"
#include "types.h"

// ---- System dialogs ------------------------------------------------------------
// The entry points the layers below the pages use are in system_dialogs.h;
// these two belong to pages, which hand over their own objects.

// Asks whether the model's mixers may be replaced by the standard
// helicopter set-up; on Ok the model gets that set-up (still in advanced
// mode, now one standard mode accepts) and `select` (the page's mode
// selector, or null) is redrawn. Without a usable template the model
// stays as it is and a warning says why.
void PAGE_ShowInvalidStandardMixerDialog(guiObject_t* select);
// Asks whether the permanent timer `index` (0-based) goes back to 0; on
// Ok `obj` (the page's button showing it, or null) is redrawn.
void PAGE_ShowResetPermTimerDialog(guiObject_t* obj, int index);

// ---- The page framework ------------------------------------------------------

// A page's button function: the same contract as a buttonAction callback,
// non-zero when it consumed the event.
typedef unsigned (*PageActionCB)(u32 buttons, unsigned flags, void* data);

// One row of the page table. `init` gets the menu-page argument: -1 when
// returning to a menu or opened from a row without position, 0 from the
// main page or as a quick page, else the row's position.
struct page {
    void (*init)(int page);
    void (*event)(void);
    void (*exit)(void);
    const char* pageName;
};

// A 64-pixel screen never shows more than this many list rows.
#define PAGE_LIST_ROWS SCROLLABLE_MAX_ROWS

// Scratch label style for the pages' labels: the default font, all
// colours set, LABEL_LEFT; pages change style or font before use.
extern struct LabelDesc labelDesc;

void PAGE_Init(void);
void PAGE_Event(void);
void PAGE_Exit(void);
// Refused while a sub-screen set `modal` or a modal object (a dialog) is open.
void PAGE_ChangeByID(enum PageID id, s8 menuPage);
u8 PAGE_SetModal(u8 modal);
u8 PAGE_GetModal(void);
void PAGE_SetActionCB(PageActionCB callback);
void PAGE_RemoveAllObjects(void);
// The current page.
enum PageID PAGE_GetID(void);

void PAGE_ShowHeader(const char* title);
void PAGE_ShowHeaderWithHeight(const char* title, u8 font, u8 width, u8 height);
// Header widgets this screen size has no room for; callers may call them freely.
void PAGE_ShowHeader_ExitOnly(const char* title, void (*callback)(guiObject_t*, const void*));
void PAGE_ShowHeader_SetLabel(const char* (*label_cb)(guiObject_t*, const void*), void* data);
void PAGE_RemoveHeader(void);

// Long press of Up / Down: the next / previous quick page; 1 when it acted.
unsigned PAGE_QuickPage(u32 buttons, unsigned flags, void* data);
void PAGE_ChangeQuick(int dir);
int PAGE_GetStartPage(void);
// 0 for pages the model's mixer mode cannot show, and for the splash page.
int PAGE_IsValid(int page);
// 1 when the protocol has telemetry turned on; otherwise the reason goes
// into `str` (at most `length` bytes with the terminator) and 0 is returned.
u8 PAGE_TelemStateCheck(char* str, int length);
// Tests: where PAGE_TelemStateCheck asks for the telemetry state (null:
// the protocol framework).
void PAGE_SetTelemetryStateSource(int (*state)(void));

// Stores the mixer pages' working copy of a channel (its limits, template
// and mixers) into the model and plays the saving tune; 1 when stored.
// When the mixer table has no room nothing is stored, a dialog says how
// many mixers are missing and 0 is returned.
struct mixer_page;
int PAGE_SaveMixerSetup(struct mixer_page* mp);

// The common back navigation of configuration pages: Exit returns to the
// menu level last shown, other releases are consumed, the rest go on to
// the GUI.
unsigned PAGE_BackToMenuAction(u32 buttons, unsigned flags, void* data);

// Tests: unregister the framework's buttons and empty the screen.
void PAGE_Release(void);

// ---- The pages ----------------------------------------------------------------
// Each page's functions, declared from its row in the page list.
#define PAGE_DECLARE_INIT_ONLY(stem) void PAGE_##stem##Init(int page);
#define PAGE_DECLARE_WITH_EVENT(stem) PAGE_DECLARE_INIT_ONLY(stem) void PAGE_##stem##Event(void);
#define PAGE_DECLARE_WITH_EXIT(stem) PAGE_DECLARE_INIT_ONLY(stem) void PAGE_##stem##Exit(void);
#define PAGE_DECLARE_WITH_EVENT_EXIT(stem) PAGE_DECLARE_WITH_EVENT(stem) void PAGE_##stem##Exit(void);
#define PAGE_DECLARE(value, id, name, stem, functions, ...) PAGE_DECLARE_##functions(stem)
PAGE_LIST(PAGE_DECLARE)
#undef PAGE_DECLARE

// The menu page forgets the level and rows last shown, as at power-on.
void PAGE_MenuReset(void);
