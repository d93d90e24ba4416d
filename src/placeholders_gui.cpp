// Stand-ins for the widgets whose modules have not landed yet: the GUI
// core calls them by object type, and no such object can exist before
// its module does. Each is deleted when its module arrives.
#include "gui/gui.h"

// ---- placeholder until gui/listbox and gui/scrollbar land -------------------
void GUI_DrawListbox(guiObject_t*, u8) {}
void GUI_DrawScrollbar(guiObject_t*) {}
u8 GUI_TouchListbox(guiObject_t*, const struct touch*, u8) { return 0; }
u8 GUI_TouchScrollbar(guiObject_t*, const struct touch*, s8) { return 0; }
buttonAction_t* GUI_ListboxButtonAction(guiObject_t*) { return nullptr; }
buttonAction_t* GUI_ScrollbarButtonAction(guiObject_t*) { return nullptr; }

// ---- placeholder until gui/scrollable lands ------------------------------------
void GUI_DrawScrollable(guiObject_t*) {}
guiObject_t* GUI_ScrollableChildren(guiObject_t*) { return nullptr; }
guiObject_t* GUI_ScrollableScrollbar(guiObject_t*) { return nullptr; }
void GUI_RemoveScrollableObjs(guiObject_t*) {}
guiObject_t* GUI_FindScrollableParent(guiObject_t*) { return nullptr; }
guiObject_t* GUI_ScrollableGetNextSelectable(guiObject_t*, guiObject_t*) { return nullptr; }
guiObject_t* GUI_ScrollableGetPrevSelectable(guiObject_t*, guiObject_t*) { return nullptr; }
