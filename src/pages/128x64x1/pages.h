#pragma once
// The page system as the rest of the firmware sees it.
#include "types.h"

// System dialogs the protocol framework opens and closes.
void PAGE_ShowSafetyDialog(void);
void PAGE_ShowBindingDialog(u8 update);
void PAGE_CloseBindingDialog(void);
void PAGE_ShowModuleDialog(const char** missing);
u8 PAGE_DialogVisible(void);

// The warning that the battery is critical and nothing more is saved.
void PAGE_ShowLowBattDialog(void);
