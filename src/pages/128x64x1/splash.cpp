// The splash page of start-up: the start-up picture above the firmware
// version, for splash_delay tenths of a second or until any navigation
// button, then the main page.
#include "config/display.h"
#include "config/tx.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "screen/lcd_gfx.h"
#include "version.h"

#define SPLASH_IMAGE "media/splash.bmp"
// Widest picture that leaves a pixel of margin on both sides.
#define SPLASH_MAX_WIDTH (GUI_SCREEN_WIDTH - 2)

static struct splash_objs* const gp = &gui_objs.u.splash;

static u8 started;
static u32 deadline;

static unsigned splash_action(u32 buttons, unsigned flags, void* data)
{
    (void)buttons;
    (void)flags;
    (void)data;
    PAGE_ChangeByID(PAGEID_MAIN, 0);
    return 1;
}

void PAGE_SplashInit(int page)
{
    (void)page;
    if (Transmitter.splash_delay == 0) {
        PAGE_ChangeByID(PAGEID_MAIN, 0);
        return;
    }
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(splash_action);
    started = 0;

    const u8 line_height = Display.metrics.line_height;
    // Without a readable picture no size is known: the version line alone.
    u16 w, h;
    if (LCD_ImageDimensions(SPLASH_IMAGE, &w, &h) && w <= SPLASH_MAX_WIDTH && h + line_height < 61) {
        GUI_CreateImage(&gp->image, (u16)((GUI_SCREEN_WIDTH - w) / 2), (u16)((GUI_SCREEN_HEIGHT - h - line_height) / 2),
                        w, h, SPLASH_IMAGE);
    }
    struct LabelDesc desc = Display.font[THEME_MICRO];
    desc.style = LABEL_CENTER;
    GUI_CreateLabelBox(&gp->version, 0, (u16)(63 - line_height), GUI_SCREEN_WIDTH, line_height, &desc, nullptr,
                       nullptr, VelmoraVersion);
}

void PAGE_SplashEvent(void)
{
    // The module dialog of start-up keeps the picture up until it is read.
    if (GUI_IsModal())
        return;
    const u32 now = CLOCK_getms();
    if (!started) {
        started = 1;
        deadline = now + Transmitter.splash_delay * 100u;
    } else if (CLOCK_IsDue(now, deadline)) {
        PAGE_ChangeByID(PAGEID_MAIN, 0);
    }
}

void PAGE_SplashExit(void) {}
