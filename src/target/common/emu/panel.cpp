// The one panel record shared by the window, the inputs and the pixels.
#include "panel.h"

struct Gui gui;
