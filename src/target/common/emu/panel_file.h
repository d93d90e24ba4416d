#pragma once
// The window remembers its switches: "panel.ini" beside "tx.ini" holds the
// position counter of each switch, written at every normal end that moved
// one and read
// back when the next start places the sticks. The headless board never
// reads or writes it, so scripted runs always start from the defaults.

#define PANEL_FILE "panel.ini"

// Turns remembering on (the window, before start-up).
void EMU_RememberPanel(void);
// Applies the file, when remembering, to the switches; a missing file or
// a key that does not parse leaves that switch at its default.
void EMU_RestorePanel(void);
// Writes the switches to the file when remembering, the file system is
// mounted and a switch moved since the start; 0 if the save failed.
int EMU_SavePanel(void);
