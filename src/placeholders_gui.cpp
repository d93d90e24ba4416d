// Stand-ins for the widgets whose modules have not landed yet: the GUI
// core calls them by object type, and no such object can exist before
// its module does. Each is deleted when its module arrives.
#include "gui/gui.h"

#include "screen/lcd_gfx.h"

// ---- placeholder until gui/dialog lands ------------------------------------
void GUI_DrawDialog(guiObject_t*) {}
void DialogClose(guiObject_t* dialog, u8) { GUI_RemoveObj(dialog); }
void GUI_DialogDrawBackground(u16 x, u16 y, u16 w, u16 h) { LCD_FillRoundRect(x, y, w, h, 3, 0); }

// ---- placeholder until gui/keyboard lands ------------------------------------
void GUI_DrawKeyboard(guiObject_t*) {}
u8 GUI_TouchKeyboard(guiObject_t*, const struct touch*, s8) { return 0; }
buttonAction_t* GUI_KeyboardButtonAction(guiObject_t*) { return nullptr; }

// ---- placeholder until gui/xygraph and gui/bargraph land ------------------
void GUI_DrawXYGraph(guiObject_t*) {}
void GUI_DrawBarGraph(guiObject_t*) {}
u8 GUI_TouchXYGraph(guiObject_t*, const struct touch*, u8) { return 0; }
