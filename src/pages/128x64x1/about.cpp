// The about page: where the project lives and the firmware version.
#include "config/display.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"
#include "version.h"

// Builds three centered labels once on entry and from then on handles only buttons; nothing on the
// page can be edited.
#define PROJECT_ADDRESS "velmora.example.org"

static struct about_objs* const gp = &gui_objs.u.about;

// Every button stays here; Exit goes back to the menu.
static unsigned about_action(u32 buttons, unsigned flags, void* data)
{
    (void)data;
    // Exit acts on the press or the long press, so its release is ignored.
    if ((flags & (BUTTON_PRESS | BUTTON_LONGPRESS)) && (buttons & CHAN_ButtonMask(BUT_EXIT)))
        PAGE_ChangeByID(PAGEID_MENU, -1);
    return 1;
}

void PAGE_AboutInit(int page)
{
    (void)page;
    PAGE_SetModal(0);
    // The labels lie in storage shared with other pages, so the old objects go before new ones are
    // built there.
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(about_action);
    PAGE_ShowHeader(PAGE_GetName(PAGEID_ABOUT));

    const u8 line_height = Display.metrics.line_height;
    const struct {
        u16 y;
        unsigned font;
        const char* text;
    } lines[] = {
        {15, THEME_DEFAULT, PROJECT_ADDRESS},
        {30, THEME_DEFAULT, "Velmora FW version:"},
        {45, THEME_MICRO, VelmoraVersion},
    };
    for (unsigned i = 0; i < sizeof(lines) / sizeof(lines[0]); i++) {
        // A copy, so centering the text leaves the font entry in Display unchanged.
        struct LabelDesc desc = Display.font[lines[i].font];
        desc.style = LABEL_CENTER;
        GUI_CreateLabelBox(&gp->label[i], 0, lines[i].y, GUI_SCREEN_WIDTH, line_height, &desc, nullptr, nullptr,
                           lines[i].text);
    }
}
