#pragma once
// Toggle icons: the 8x11 icons of the strips "media/toggle0.bmp" ..
// "media/toggle3.bmp", and the screen that picks them for a toggle element.
#include "gui/gui.h"
#include "types.h"

#define TGLICO_WIDTH 8
#define TGLICO_HEIGHT 11
#define NUM_TOGGLE_FILES 4
// An icon number: bits 7..6 the file, bits 5..0 the icon in it.
#define TGLICO_FILE(idx) (((idx) >> 6) & 0x03)
#define TGLICO_ICON(idx) ((idx) & 0x3F)

// The window of icon `idx`; an icon its strip does not have is icon 0 of
// the first strip.
struct ImageMap TGLICO_GetImage(int idx);
// Icons in strip `file` (0 for a missing file).
unsigned TGLICO_Count(unsigned file);
// Tests: read the strips again at the next use.
void TGLICO_Forget(void);

// ---- The icon selection screen -------------------------------------------------
// 8 icons per row of the list.
#define NUM_COLS 8
#define TGLICO_LIST_ROWS 4
#define TGLICO_POSITIONS 3

struct toggleselect_obj {
    guiButton_t revert;
    guiLabel_t togglelabel[TGLICO_POSITIONS];
    guiRect_t separator;
    guiImage_t toggleicon[TGLICO_POSITIONS];
    guiImage_t symbolicon[NUM_COLS * TGLICO_LIST_ROWS];
    guiScrollable_t scrollable;
};

struct toggle_select_page {
    u8 tglicons[TGLICO_POSITIONS];  // the element's icons when opened, for Revert
    u8 tglidx;                      // the main-page element edited
};

// Opens the icon selection for main-page element `data` (its slot), if
// that element has a source.
void TGLICO_Select(guiObject_t* obj, const void* data);
