// Stand-ins for the pages not written yet, so that the whole menu tree can
// be walked: a main page that shows the model's name, and one page for the
// rest. A page that lands takes over its row in the page list.
#include "config/model.h"
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

// ---- placeholder until the main page lands ------------------------------------
// The model's name; Enter opens the menu. The other buttons go on to the
// GUI and then to the trims; long Up/Down are the framework's quick pages.
static unsigned main_action(u32 buttons, unsigned flags, void*)
{
    if ((flags & BUTTON_PRESS) && (buttons & CHAN_ButtonMask(BUT_ENTER))) {
        PAGE_ChangeByID(PAGEID_MENU, 0);
        return 1;
    }
    return 0;
}
void PAGE_MainInit(int)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_SetActionCB(main_action);
    struct LabelDesc desc = Display.font[THEME_MODELNAME];
    GUI_CreateLabelBox(&gui_objs.u.mainpage.name, 0, 0, GUI_SCREEN_WIDTH, Display.metrics.line_height, &desc,
                       nullptr, nullptr, Model.name);
}

// ---- the pages not written yet ---------------------------------------------------
// Each page whose row names the placeholder shows its own name as the
// header and goes back to the menu on Exit.
void PAGE_PlaceholderInit(int)
{
    PAGE_SetModal(0);
    PAGE_RemoveAllObjects();
    PAGE_ShowHeader(page_names[PAGE_GetID()]);
    PAGE_SetActionCB(PAGE_BackToMenuAction);
}
