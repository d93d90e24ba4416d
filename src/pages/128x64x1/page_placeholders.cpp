// The stand-in for the pages not written yet, so that the whole menu tree
// can be walked. A page that lands takes over its row in the page list.
#include "pages/128x64x1/page_storage.h"
#include "pages/128x64x1/pages.h"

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
