#pragma once
// The gyro sense page's objects, kept in the shared page storage.
#include "gui/gui.h"

#define GYRO_MAX_POSITIONS 3

struct stdgyro_objs {
    guiLabel_t msg;
    guiLabel_t chlbl;
    guiTextSelect_t chan;
    guiLabel_t gyrolbl[GYRO_MAX_POSITIONS];
    guiTextSelect_t gyro[GYRO_MAX_POSITIONS];
};
