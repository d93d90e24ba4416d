#pragma once
// The system dialogs as the layers below the pages (the protocol framework,
// the battery watch) ask for them, without the rest of the page system.
// At most one is open; a request while another is open is dropped (the
// safety and binding dialogs wait for it instead).
#include "types.h"

// While a start waits for the safety check, every 100 ms: opens the list
// of unsafe inputs, refreshes it, and closes it and starts the protocol
// once the check passes. Its Ok starts the protocol regardless.
void PAGE_ShowSafetyDialog(void);
// Stick calibration keeps the safety dialog away while non-zero.
void PAGE_DisableSafetyDialog(u8 disable);
// Opens the binding box with its countdown, or with `update` only
// refreshes one that is open. Its Ok ends binding.
void PAGE_ShowBindingDialog(u8 update);
void PAGE_CloseBindingDialog(void);
// `missing`: the five module names (MULTIMOD last), null where fitted.
void PAGE_ShowModuleDialog(const char** missing);
// 1 while a system dialog is open.
u8 PAGE_DialogVisible(void);
// A message with an Ok button; the title is kept, not shown. The text is
// copied.
void PAGE_ShowWarning(const char* title, const char* text);
// The warning that the battery is critical and nothing more is saved.
void PAGE_ShowLowBattDialog(void);
