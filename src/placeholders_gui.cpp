// Stand-ins for the widgets whose modules have not landed yet: the GUI
// core calls them by object type, and no such object can exist before
// its module does. Each is deleted when its module arrives.
#include "gui/gui.h"

