// Toggle icons: the strips they come from and the window of one icon.
#include "pages/128x64x1/toggle_select.h"

#include "screen/lcd_gfx.h"

static const char* const toggle_files[NUM_TOGGLE_FILES] = {
    "media/toggle0.bmp",
    "media/toggle1.bmp",
    "media/toggle2.bmp",
    "media/toggle3.bmp",
};

// Icons per strip, read at the first use. While no strip has any icon
// they are read again at every use, so a file system mounted later counts.
static u8 icon_count[NUM_TOGGLE_FILES];

static void read_counts(void)
{
    if (icon_count[0] | icon_count[1] | icon_count[2] | icon_count[3])
        return;
    for (unsigned i = 0; i < NUM_TOGGLE_FILES; i++) {
        u16 w, h;
        unsigned n = LCD_ImageDimensions(toggle_files[i], &w, &h) ? w / TGLICO_WIDTH : 0;
        // Only 64 icons of a strip can be numbered.
        icon_count[i] = (u8)(n > 64 ? 64 : n);
    }
}

unsigned TGLICO_Count(unsigned file)
{
    read_counts();
    return file < NUM_TOGGLE_FILES ? icon_count[file] : 0;
}

void TGLICO_Forget(void)
{
    for (unsigned i = 0; i < NUM_TOGGLE_FILES; i++)
        icon_count[i] = 0;
}

struct ImageMap TGLICO_GetImage(int idx)
{
    unsigned file = TGLICO_FILE((unsigned)idx);
    unsigned icon = TGLICO_ICON((unsigned)idx);
    // Past its strip's end the window would show the bytes beyond the
    // image, or nothing at all: show the first strip's first icon instead.
    if (icon >= TGLICO_Count(file)) {
        file = 0;
        icon = 0;
    }
    struct ImageMap map = {toggle_files[file], TGLICO_WIDTH, TGLICO_HEIGHT, (u16)(icon * TGLICO_WIDTH), 0};
    return map;
}
