// The desktop emulator: the firmware with the window, the tick thread and
// tone output.
#include "main.h"

int main() { VELMORA_Main(); }
