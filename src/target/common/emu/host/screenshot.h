#pragma once
// The window's screenshots (F12).

// Notes the working directory at start, where the pictures go.
void EMU_RememberStartDir(void);
// Writes the LCD as velmora-N.png (the first unused N) at its on-screen
// size and says so on the console.
void EMU_Screenshot(void);
