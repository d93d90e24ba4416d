#pragma once
// The advanced mixer pages among themselves: the channel list opens the
// channel editor and the limits editor, the channel editor opens the curve
// editor, and each returns by rebuilding its caller.
#include "gui/gui.h"
#include "types.h"

// The channel's display name (0..11 outputs, 12..21 virtual channels; the
// channel number is `data`), formatted into tempstring.
const char* MIXPAGE_ChanNameProtoCB(guiObject_t* obj, const void* data);
// 1 for virtual channels 1..3 while a helicopter's channel uses a cyclic
// template: they carry the swash mixing and keep their names.
int MIXPAGE_IsCyclicVirtual(unsigned channel);

// Builds the channel list again, where it was left.
void MIXPAGE_ShowList(void);
// The list opens at its first row again, as at power-on.
void MIXPAGE_ForgetRow(void);
// Opens the channel editor for `channel` from the list.
void MIXPAGE_EditChannel(unsigned channel);
// Builds the channel editor (show_header 1) or only its body (0).
void MIXPAGE_ChangeTemplate(int show_header);
void MIXPAGE_RedrawGraphs(void);
// A long press of Enter saves; the press it began on the selected object
// must not act on its release as well (inverting a source, pressing Save).
void MIXPAGE_CancelPress(void);
// Text select function for a signed percentage -100..100.
const char* PAGEMIXER_SetNumberCB(guiObject_t* obj, int dir, void* data);

// Opens the curve editor on `curve`; `parent` rebuilds the caller when it
// closes. Nothing happens for CURVE_NONE.
void MIXPAGE_EditCurves(struct Curve* curve, void (*parent)(void));
// Opens the limits editor for mixer_page.channel with mixer_page.limit.
void MIXPAGE_EditLimits(void);
// Stores the limits editor's pending change into the model now.
void MIXPAGE_StoreLimits(void);
