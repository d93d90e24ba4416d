// The one panel record shared by the window, the inputs and the pixels.
#include "fltk.h"

struct Gui gui;
