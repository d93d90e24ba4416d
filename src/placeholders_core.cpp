// Minimal stand-ins for functions that start-up and the main loop call but
// whose modules have not landed yet. Each does the least that keeps
// start-up right and is deleted when its module arrives.
#include <cctype>
#include <cstring>

#include "target.h"
#include "buttons.h"
#include "music.h"
#include "mixer.h"
#include "config/tx.h"
#include "config/model.h"
#include "config/hardware.h"
#include "target/common/emu/fltk.h"
