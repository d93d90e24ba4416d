// Firmware symbols the button and utility modules need before their
// owners exist.
#include "autodimmer.h"
#include "misc.h"
