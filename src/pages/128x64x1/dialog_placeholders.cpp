// Dialogs that other modules raise before the system dialogs exist.
#include "pages/128x64x1/pages.h"
#include "target.h"

// placeholder until the system dialogs land: the text goes to the console.
void PAGE_ShowLowBattDialog(void) { tfp_printf("%s\n", "Battery too low,\ncan't save!"); }
