#pragma once
// The GUI toolkit's core: the header every on-screen object starts with,
// the one list of objects on screen, incremental redraw through the dirty
// bit, the selection moved by the navigation buttons, touch dispatch and
// modal objects. Objects are records owned by their creators; the GUI
// only links them, it never allocates.
#include "buttons.h"
#include "config/display.h"
#include "target.h"
#include "types.h"

// The LCD in pixels.
#define GUI_SCREEN_WIDTH 128
#define GUI_SCREEN_HEIGHT 64

struct guiBox {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
};

enum GUIType {
    UnknownGUI = 0,
    Button = 1,
    Label = 2,
    Image = 3,
    CheckBox = 4,  // no implementation: never drawn nor touched
    Dropdown = 5,  // no implementation: never drawn nor touched
    Dialog = 6,
    XYGraph = 7,
    BarGraph = 8,
    TextSelect = 9,
    Listbox = 10,
    Keyboard = 11,
    Scrollbar = 12,
    Scrollable = 13,
    Rect = 14,
};

// Bits of guiObject_t.flags.
enum GUIFlags {
    OBJ_USED = 0x01,          // linked in the list
    OBJ_HIDDEN = 0x02,        // not drawn, touched nor selectable
    OBJ_MODAL = 0x04,         // only it and what follows it take input and refresh
    OBJ_DIRTY = 0x08,         // drawn at the next refresh
    OBJ_TRANSPARENT = 0x10,   // does not paint its whole box: cleared before drawing
    OBJ_SELECTABLE = 0x20,
    OBJ_IN_SCROLLABLE = 0x40, // a child of a scrollable area
};

typedef struct guiHeader {
    struct guiBox box;
    struct guiHeader* next;
    enum GUIType Type;
    u8 flags;
} guiObject_t;

// A window into an image strip; frame n sits n * height pixels below y_off.
struct ImageMap {
    const char* file;
    u8 width;
    u8 height;
    u16 x_off;
    u16 y_off;
};

enum ImageNames {
    DRAW_BTN32_15 = 0,  // a drawn button, no file
    FILE_BTN96_24 = 1,
    FILE_ARROW_16_LEFT = 17,
    IMAGE_MAP_END = 18,
};

extern const struct ImageMap image_map[IMAGE_MAP_END];

// Module state, shared with the widgets that open dialogs or registrations.
extern guiObject_t* objHEAD;
extern guiObject_t* objSELECTED;
extern guiObject_t* objTOUCHED;
extern guiObject_t* objDIALOG;
extern guiObject_t* objModalButton;
// 0: only dirty objects are redrawn; 1: a full redraw is due (or running);
// 2: a full redraw is due even under an open dialog.
extern u8 FullRedraw;
// The GUI's registrations for the navigation buttons and, while a dialog is
// open, for every button.
extern buttonAction_t button_action;
extern buttonAction_t button_modalaction;

// ---- Object list and drawing ------------------------------------------------
void connect_object(guiObject_t* obj);
void GUI_RemoveObj(guiObject_t* obj);
void GUI_RemoveAllObjects(void);
void GUI_RemoveHierObjects(guiObject_t* obj);
void GUI_SetHidden(guiObject_t* obj, u8 state);
void _GUI_Redraw(guiObject_t* obj);
#define GUI_Redraw(obj) _GUI_Redraw((guiObject_t*)(obj))
void GUI_RedrawAllObjects(void);
void GUI_DrawScreen(void);
void GUI_RefreshScreen(void);
void _GUI_RefreshScreen(guiObject_t* head);
void GUI_DrawObject(guiObject_t* obj);
void GUI_DrawBackground(u16 x, u16 y, u16 w, u16 h);
u8 GUI_IsEmpty(void);
void GUI_GetSize(guiObject_t* obj, u16* width, u16* height);
void GUI_DrawImageHelper(u16 x, u16 y, const struct ImageMap* map, u8 idx);
// 1 when (x, y) lies in the box, right and bottom edges included.
u8 coords_in_box(const struct guiBox* box, const struct touch* coords);

// ---- Selection ----------------------------------------------------------------
guiObject_t* GUI_GetSelected(void);
void GUI_SetSelected(guiObject_t* obj);
void GUI_SetSelectable(guiObject_t* obj, u8 selectable);
u8 GUI_IsSelectable(guiObject_t* obj);
u8 GUI_ObjectNeedsRedraw(guiObject_t* obj);
void GUI_Select1stSelectableObj(void);
void GUI_SelectionNotify(void (*notify_cb)(guiObject_t* obj));
guiObject_t* GUI_GetNextSelectable(guiObject_t* obj);
guiObject_t* GUI_GetPrevSelectable(guiObject_t* obj);
guiObject_t* GUI_IsModal(void);

// ---- Input ----------------------------------------------------------------------
void GUI_HandleButtons(u8 enable);
void GUI_HandleModalButtons(u8 enable);
u8 GUI_CheckTouch(const struct touch* coords, u8 long_press);
void GUI_TouchRelease(void);

// ---- Hooks of the widgets that land later ----------------------------------------
// Draw and touch functions of the other widget types, called by type.
void GUI_DrawDialog(guiObject_t* obj);
void GUI_DrawXYGraph(guiObject_t* obj);
void GUI_DrawBarGraph(guiObject_t* obj);
void GUI_DrawListbox(guiObject_t* obj, u8 redraw_all);
void GUI_DrawKeyboard(guiObject_t* obj);
void GUI_DrawScrollbar(guiObject_t* obj);
void GUI_DrawScrollable(guiObject_t* obj);
u8 GUI_TouchXYGraph(guiObject_t* obj, const struct touch* coords, u8 long_press);
u8 GUI_TouchListbox(guiObject_t* obj, const struct touch* coords, u8 long_press);
u8 GUI_TouchKeyboard(guiObject_t* obj, const struct touch* coords, s8 press_type);
u8 GUI_TouchScrollbar(guiObject_t* obj, const struct touch* coords, s8 press_type);
// Dialogs: closing with an outcome, and the background painted under one.
void DialogClose(guiObject_t* dialog, u8 state);
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h);
// The button registration of a list box, keyboard or scroll bar, which its
// removal unregisters; none for any other object.
buttonAction_t* GUI_WidgetButtonAction(guiObject_t* obj);
buttonAction_t* GUI_ListboxButtonAction(guiObject_t* listbox);
buttonAction_t* GUI_ScrollbarButtonAction(guiObject_t* scrollbar);
buttonAction_t* GUI_KeyboardButtonAction(guiObject_t* keyboard);
// The scroll bar a list box embeds, removed with it.
guiObject_t* GUI_ListboxScrollbar(guiObject_t* listbox);
// Scrollable areas: their child list, removal and navigation.
guiObject_t* GUI_ScrollableChildren(guiObject_t* scrollable);
guiObject_t* GUI_ScrollableScrollbar(guiObject_t* scrollable);
void GUI_RemoveScrollableObjs(guiObject_t* scrollable);
guiObject_t* GUI_FindScrollableParent(guiObject_t* obj);
guiObject_t* GUI_ScrollableGetNextSelectable(guiObject_t* scrollable, guiObject_t* obj);
guiObject_t* GUI_ScrollableGetPrevSelectable(guiObject_t* scrollable, guiObject_t* obj);

#include "gui/label.h"
#include "gui/button.h"
#include "gui/rect.h"
#include "gui/image.h"
#include "gui/textsel.h"
#include "gui/scrollbar.h"
#include "gui/scrollable.h"
#include "gui/listbox.h"
#include "gui/dialog.h"
#include "gui/keyboard.h"
#include "gui/bargraph.h"
#include "gui/xygraph.h"
